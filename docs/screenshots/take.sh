#!/bin/sh
# Takes the screenshots of this folder: the program on the virtual mouse under a private Xvfb,
# driven with xdotool, captured with ImageMagick's import.
#
#   docs/screenshots/take.sh <build dir> [display number]
#
# The program runs from a temporary folder holding the executable and a fresh copy of the shipped
# modules folder, so the clicks below start from the shipped settings and change no other file.
set -eu

build=$(cd "${1:?usage: take.sh <build dir> [display]}" && pwd)
display=":${2:-77}"
out=$(cd "$(dirname "$0")" && pwd)
data="$out/../../data/modules"
work=$(mktemp -d)
xvfb=""
app=""

cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$build/bin/meridax-mouse" "$work/"
cp -r "$data" "$work/modules"
mkdir -p "$work/modules/macro"
mkdir -p "$work/runtime" "$work/data"
chmod 700 "$work/runtime"

Xvfb "$display" -screen 0 1024x640x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# The program follows the session's language until one is chosen: these shots are in English.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
export DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data"
shot() { import -window root -crop 1024x640+0+0 +repage "$out/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.6}"; }

"$work/meridax-mouse" --virtual-mouse=553 >/dev/null 2>&1 &
app=$!

# The start-up logo shows for the first second after the mouse is found.
sleep 0.5
shot startup
sleep 2
shot main

# From the keyboard: Tab to the second key row (its focus ring shows), Enter opens its key
# assignment dialog with the focus inside, Tab moves it on; Esc closes the dialog and the focus is
# back on the row. The window gets the keyboard as a desktop gives it, the pointer rests where it
# hides nothing.
xdotool search --name '^Meridax Mouse$' windowfocus --sync
xdotool mousemove 600 600
sleep 0.3
xdotool key Tab Tab Tab
sleep 0.3
shot focus-main
xdotool key Return
sleep 0.6
xdotool key Tab Tab
sleep 0.3
shot focus-dialog
xdotool key Escape
sleep 0.6

# The report-rate list, open.
click 187 478
shot dropdown
click 600 600

# The reset dialog over the mask.
click 887 619
shot reset
click 561 350

# The profile page with two more profiles.
click 807 619
click 352 435 0.3
click 352 435 0.3
xdotool mousemove 500 195
sleep 0.3
shot profile

# A rename refused: the last profile renamed to the name of the one above it. The line says why
# for three seconds.
xdotool mousemove 500 299 click --repeat 2 1
sleep 0.3
xdotool type --delay 100 "profile_0"
xdotool key Return
xdotool mousemove 600 600
sleep 0.3
shot refusal
sleep 3

# A DPI stage and a colour changed, not yet saved: Save turns red.
click 695 196
xdotool mousemove 858 248 mousedown 1
for y in 240 220 200 180 160 150; do xdotool mousemove 858 "$y"; sleep 0.05; done
xdotool mouseup 1
click 817 434 0.3
click 900 477 0.3
xdotool mousemove 600 600
sleep 0.3
shot changes

# The gun editor, on the gun of slot 1.
click 71 433
xdotool mousemove 760 400
sleep 0.3
shot gun
click 808 116

# The system settings page.
click 140 519
shot system
click 695 183 0.3

# The macro editor recording, with the Delay switch set.
click 78 401
click 240 519 0.3
click 723 519 0.3
click 480 519 0.3
xdotool type --delay 150 "macro"
sleep 0.3
shot macroeditor
click 480 519 0.3

# From the keyboard: Shift+Tab back from the record button to the action list, the Menu key opens
# its menu with the focus in it, Down walks to Insert Key. Esc closes it again.
xdotool mousemove 600 600
xdotool key shift+Tab Menu Down Down
sleep 0.3
shot focus-menu
xdotool key Escape
sleep 0.3
click 807 115

# The key assignment dialog of button 5, scrolled by its bar to the macro section, the new macro
# chosen.
click 140 245
xdotool mousemove 714 200 mousedown 1 sleep 0.1 mousemove 714 220 sleep 0.1 \
    mousemove 714 330 sleep 0.1 mouseup 1
sleep 0.3
click 436 282 0.4
click 400 306 0.5
xdotool mousemove 600 600
sleep 0.2
shot keyassignment

# The dialog closed and the changes saved: the window goes on drawing, "LOADING" pulsing, while
# the mouse is written.
click 696 137 0.3
click 966 619 1.0
shot saving
sleep 4

# The mouse pulled out: no tray on this display, so the window stays and says so.
send() { "$build/bin/meridax-mouse-send" --program "$work/meridax-mouse" --virtual "$1"; }
send unplug
sleep 4
shot nomouse

# Plugged in again where this user may not open it.
send "refuse Permission denied"
send plug
sleep 4
shot noaccess

# The main screen in three languages with long texts and in Arabic, written right to left, as a
# first start in such a session shows it.
for session in de_DE:german ru_RU:russian ja_JP:japanese ar_EG:arabic; do
    kill "$app"
    wait "$app" 2>/dev/null || true
    rm -rf "$work/modules" "$work/data"
    cp -r "$data" "$work/modules"
    mkdir -p "$work/modules/macro" "$work/data"
    LANG="${session%%:*}.UTF-8" "$work/meridax-mouse" --virtual-mouse=553 >/dev/null 2>&1 &
    app=$!
    sleep 3
    shot "main-${session##*:}"
done
