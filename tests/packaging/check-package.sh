#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as a user of it would meet it:
#   the control fields and dependencies (the QML modules of the scene among them), the file list,
#   the maintainer scripts, the desktop entry and AppStream validators, lintian, the manual pages,
#   the installed program answering without a display, and the dependencies resolving on a
#   clean Debian 12 (apt's simulation from an empty package state).
#   check-package.sh <build folder> <source folder>
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

echo "== cpack"
if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "$(basename "$deb")"

echo "== control"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = meridax-mouse ] && pass "package name" || fail "package name"
changelog_version=$(sed -n '1s/^meridax-mouse (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog")
[ "$(field Version)" = "$changelog_version" ] && pass "version $changelog_version as in the changelog" \
  || fail "version $(field Version), but the changelog's last entry is $changelog_version"
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 libqt6quick6 \
               libqt6quickwidgets6 libhidapi-hidraw0 libudev1 libglib2.0-0 libxi6 \
               qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models \
               qml6-module-qtqml-workerscript; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" && pass "depends on $package" \
    || fail "no dependency on $package"
done

# The fonts of every script the language files are written in.
recommends=$(field Recommends)
for package in fonts-noto-core "fonts-noto-cjk | fonts-wqy-microhei"; do
  grep -Fq "$package" <<<"$recommends" && pass "recommends $package" \
    || fail "does not recommend $package"
done

echo "== files"
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
program=/usr/lib/meridax-mouse
# GNOME on Wayland: the GNOME Shell extension that tells the focused window.
extension=/usr/share/gnome-shell/extensions/meridax-mouse-focus@meridax.com
for path in /usr/bin/meridax-mouse /usr/bin/meridax-mouse-send /usr/bin/meridax-mousectl \
            "$program/meridax-mouse" "$program/meridax-mouse-send" "$program/meridax-mousectl" \
            "$program/meridax-gsettings.so" \
            "$program/modules/setting/apConfig.bin" "$program/modules/setting/apConfigD.bin" \
            "$program/modules/setting/pD.bin" "$program/modules/i18n/English.ini" \
            "$program/modules/img/logo.ico" "$program/modules/data.version" \
            /usr/lib/udev/rules.d/70-meridax-mouse.rules \
            /usr/share/applications/com.meridax.Mouse.desktop \
            /usr/share/metainfo/com.meridax.Mouse.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/com.meridax.Mouse.svg \
            /usr/share/man/man1/meridax-mouse.1.gz /usr/share/man/man1/meridax-mouse-send.1.gz \
            /usr/share/man/man1/meridax-mousectl.1.gz \
            /usr/share/doc/meridax-mouse/copyright /usr/share/doc/meridax-mouse/changelog.Debian.gz \
            "$extension/metadata.json" "$extension/extension.js"; do
  # Links are followed inside the unpacked tree.
  [ -e "$root$path" ] && pass "$path" || fail "$path is missing"
done
python3 -c 'import json, sys; m = json.load(open(sys.argv[1]))
assert m["uuid"] == "meridax-mouse-focus@meridax.com" and m["shell-version"], m' \
  "$root$extension/metadata.json" && pass "the extension's metadata" \
  || fail "the extension's metadata.json is not what GNOME Shell reads"
[ -d "$root$program/modules/macro" ] && pass "$program/modules/macro/" || fail "no macro folder"
outside=$(grep -v '^/usr/' "$work/files" | grep -v '^/$' || true)
[ -z "$outside" ] && pass "everything under /usr" || fail "files outside /usr: $outside"
for exe in meridax-mouse meridax-mouse-send meridax-mousectl; do
  [ "$(readlink "$root/usr/bin/$exe")" = "../lib/meridax-mouse/$exe" ] && pass "/usr/bin/$exe links" \
    || fail "/usr/bin/$exe is not a relative link to the program"
done
cmp -s "$root$program/modules/data.version" "$build/bin/modules/data.version" \
  && pass "data stamp as built" || fail "the data stamp differs from the build's"
grep -q 'SUBSYSTEM=="hidraw", ATTRS{idVendor}=="04d9", ATTRS{idProduct}=="a1ee", TAG+="uaccess"' \
  "$root/usr/lib/udev/rules.d/70-meridax-mouse.rules" && pass "udev rule for 04d9:a1ee" \
  || fail "the udev rule does not give access to 04d9:a1ee"

echo "== maintainer scripts"
dpkg-deb -e "$deb" "$work/control"
fake=$work/fakebin
mkdir -p "$fake"
for script in postinst postrm; do
  action=configure
  [ $script = postrm ] && action=remove
  sh -n "$work/control/$script" && pass "$script parses" || fail "$script does not parse"
  # udevadm as on a running system: the rules are reloaded and the hidraw nodes triggered.
  printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/udevadm.log" >"$fake/udevadm"
  chmod +x "$fake/udevadm"
  : >"$work/udevadm.log"
  PATH=$fake:/usr/bin:/bin sh "$work/control/$script" $action && pass "$script $action" \
    || fail "$script $action failed"
  grep -qx 'control --reload-rules' "$work/udevadm.log" && pass "$script reloads the rules" \
    || fail "$script does not reload the rules"
  grep -q '^trigger .*--subsystem-match=hidraw' "$work/udevadm.log" \
    && pass "$script triggers the hidraw devices" || fail "$script does not trigger hidraw"
  # A chroot or container: udevadm fails, or there is none. The package still installs.
  printf '#!/bin/sh\nexit 1\n' >"$fake/udevadm"
  PATH=$fake:/usr/bin:/bin sh "$work/control/$script" $action && pass "$script with a failing udevadm" \
    || fail "$script fails when udevadm fails"
  rm "$fake/udevadm"
  PATH=$fake /bin/sh "$work/control/$script" $action && pass "$script without udevadm" \
    || fail "$script fails without udevadm"
done

echo "== validators"
desktop-file-validate "$root/usr/share/applications/com.meridax.Mouse.desktop" \
  && pass "desktop-file-validate" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.meridax.Mouse.metainfo.xml" \
  && pass "appstreamcli validate" || fail "appstreamcli validate"
# The metadata, desktop entry and icon together, as software centres read them.
appstreamcli validate-tree --no-net "$root" && pass "appstreamcli validate-tree" \
  || fail "appstreamcli validate-tree"
for page in meridax-mouse meridax-mouse-send meridax-mousectl; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] && pass "man $page" || fail "man $page: $warnings"
done

echo "== lintian"
# Errors and warnings fail; what is left at the info level is shown.
status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $status -eq 0 ] && pass lintian || fail "lintian (status $status)"

echo "== the installed program, without a display"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/meridax-mouse" --version)
[ "$version" = "meridax-mouse ${changelog_version%-*}" ] && pass "--version: $version" \
  || fail "--version said '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/meridax-mouse" --help \
  | grep -q -- '--hidden' && pass "--help" || fail "--help"
# The command line tool: no program on a bus is exit status 1, a usage error 2.
ctl_status=0
env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$root/usr/bin/meridax-mousectl" status \
  >/dev/null 2>"$work/ctl.err" || ctl_status=$?
[ $ctl_status -eq 1 ] && grep -qx 'meridax-mousectl: the program is not running' "$work/ctl.err" \
  && pass "meridax-mousectl without the program" || fail "meridax-mousectl status said $ctl_status"
ctl_status=0
"$root/usr/bin/meridax-mousectl" dpi stage x >/dev/null 2>&1 || ctl_status=$?
[ $ctl_status -eq 2 ] && pass "meridax-mousectl usage error" || fail "usage error gave $ctl_status"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
  "$root/usr/share/metainfo/com.meridax.Mouse.metainfo.xml")
[ "$release" = "${changelog_version%-*}" ] && pass "AppStream release $release" \
  || fail "AppStream release $release, package ${changelog_version%-*}"

echo "== installing"
# Every dependency resolves on a clean Debian 12: apt's own resolver, from an empty package
# state, against the archive's package lists (no download, nothing installed).
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  : >"$work/empty-status"
  if apt-get -s -q -o Dir::State::status="$work/empty-status" -o Debug::NoLocking=1 \
       install "$deb" >"$work/apt.log" 2>&1; then
    pass "apt resolves the package on an empty system ($(grep -c '^Inst ' "$work/apt.log") packages)"
    for package in qml6-module-qtquick libqt6quickwidgets6 meridax-mouse; do
      grep -q "^Inst $package " "$work/apt.log" && pass "apt installs $package" \
        || fail "apt would not install $package"
    done
  else
    cat "$work/apt.log"
    fail "apt cannot install the package on an empty system"
  fi
else
  echo "skipped: no apt package lists (apt-get update)"
fi
# On this system, as dpkg would install it.
if [ "$(id -u)" = 0 ]; then
  dpkg --dry-run -i "$deb" && pass "dpkg --dry-run -i" || fail "dpkg --dry-run -i"
else
  echo "skipped: dpkg --dry-run -i needs root"
fi

echo
if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
