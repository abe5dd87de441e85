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
  # the scripts of the languages beyond Latin and CJK (Arabic, Hebrew, Thai, Greek, Cyrillic,
  # Vietnamese), for the language screenshots and the layout test of every language
  fonts-noto-core
  # a real KWin (headless) and GNOME Shell for the focus tests of KDE Plasma and GNOME on Wayland,
  # and gjs for the GNOME Shell extension's test
  kwin-wayland gnome-shell gjs
  # the test through a real kernel (tst_kernelpath): a Debian kernel under QEMU, a static busybox
  # for its initramfs, and in the guest systemd-udevd with the ACL tool for the udev rule's check
  qemu-system-x86 busybox-static udev acl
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

# The kernel tst_kernelpath boots: Debian's own, unpacked without its initramfs tools. Only the
# image and the modules the test's initramfs loads are kept, one folder per kernel version.
kernel_cache=/var/cache/meridax-mouse/kernel
kernel_modules=(virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci netfs
                fscache 9pnet 9pnet_virtio 9p overlay hid uhid hid-generic)
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
                 sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1 || true)
if [[ -n "$kernel_package" && ! -e "$kernel_cache/${kernel_package#linux-image-}/vmlinuz" ]]; then
  work=$(mktemp -d)
  if (cd "$work" && apt-get download -qq "$kernel_package" &&
      dpkg-deb -x ./"$kernel_package"_*.deb root); then
    version=${kernel_package#linux-image-}
    mkdir -p "$kernel_cache/$version.part/modules"
    cp "$work/root/boot/vmlinuz-$version" "$kernel_cache/$version.part/vmlinuz"
    for m in "${kernel_modules[@]}"; do
      find "$work/root/lib/modules/$version" -name "$m.ko" -exec cp {} "$kernel_cache/$version.part/modules/" \;
    done
    rm -rf "${kernel_cache:?}/$version" && mv "$kernel_cache/$version.part" "$kernel_cache/$version"
  else
    echo "setup-debian.sh: $kernel_package could not be fetched; tst_kernelpath will skip" >&2
  fi
  rm -rf "$work"
fi
