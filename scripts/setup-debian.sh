#!/usr/bin/env bash
# Installs everything needed to build, run and test the program on Debian 12 (run as root).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # libraries
  qt6-base-dev qt6-declarative-dev libqt6quickwidgets6 qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qtqml
  # the type description of ListModel, for qmllint
  qml6-module-qtqml-models
  libhidapi-dev libudev-dev libx11-dev libxi-dev libxcb1-dev libxcb-xinput-dev libwayland-dev libglib2.0-dev
  gsettings-desktop-schemas
  # the pointer-settings schemas of MATE and Cinnamon, and Xfce's xfconfd, for their tests
  mate-settings-daemon-common cinnamon-desktop-data xfconf
  # running natively on Wayland
  qt6-wayland
  # running and testing under a virtual display
  xvfb xauth xdotool x11-utils imagemagick trayer librsvg2-bin
  # and under a private Wayland compositor, with and without XWayland
  weston xwayland
  # a wlroots compositor (headless), whose list of toplevels tells the focused application
  sway
  # a private session bus for the KDE pointer-settings tests
  dbus-daemon
  # the accessibility bus and its Python client, for reading the scene as a screen reader does
  at-spi2-core python3-pyatspi
  # the Orca screen reader, speaking through speech-dispatcher into a file, in a bare window
  # manager: the test of what a blind user hears
  orca speech-dispatcher speech-dispatcher-espeak-ng openbox
  fonts-dejavu-core fonts-wqy-microhei
  # making and checking the Debian package (cpack -G DEB)
  dpkg-dev file lintian appstream desktop-file-utils man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
