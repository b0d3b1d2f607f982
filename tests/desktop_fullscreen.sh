#!/bin/bash
# Full screen and window sizes under Xvfb, with no window manager (a bare X
# session) and with openbox: F11 and Alt+Enter fill the screen with the whole
# picture, as many whole times larger as fit, centred on black; pressing
# again brings back the exact 960x720 window; a window resized to any size
# shows the whole picture the same way. Every check looks at the picture (the
# credit, exit hint and story rows against the replay runner's first
# screen), not only at the window's size.
# Usage: bash tests/desktop_fullscreen.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
for tool in Xvfb xdotool import convert compare openbox; do
    command -v $tool > /dev/null || { echo "FAIL: $tool is missing (tools/build.sh test installs it)"; exit 1; }
done
. tests/lib/xvfb.sh
work=$(mktemp -d)
wm_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
ln -s "$repo/Media" Media
failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

# The first screen as the replay runner draws it, at 1x.
: > idle.txt
"$build/quillomere-replay" idle.txt --until-ms 100 --shot 50:reference.bmp > /dev/null 2>&1 ||
    { echo "FAIL: no reference picture"; exit 1; }
rm -f volume.setting

screen_w=1280
screen_h=1024
start_xvfb ${screen_w}x${screen_h} || exit 1
# CTest names the dummy video driver for every check; this one is about X.
unset SDL_VIDEODRIVER

# picture IMAGE X Y K: the picture at (X, Y) of IMAGE, K times larger, must
# hold the first screen's text rows exactly, with black around it.
picture() {
    local image=$1 x=$2 y=$3 k=$4 w h differ
    w=$(identify -format '%w' "$image")
    h=$(identify -format '%h' "$image")
    convert "$image" -crop "$((320 * k))x$((240 * k))+$x+$y" +repage -sample 320x240 small.png
    differ=$(compare -metric AE -fuzz 10% "small.png[320x100+0+0]" "reference.bmp[320x100+0+0]" null: 2>&1)
    [ "${differ%% *}" = 0 ] || { fail "$image: the text rows at ($x, $y) x$k differ in $differ pixels"; return; }
    # The bars: every pixel outside the picture is black.
    if [ "$x" -gt 0 ] || [ "$y" -gt 0 ]; then
        local lit
        lit=$(convert "$image" -fill black -draw "rectangle $x,$y $((x + 320 * k - 1)),$((y + 240 * k - 1))" \
            -threshold 5% -format '%[fx:mean*w*h]' info:)
        [ "${lit%.*}" = 0 ] || fail "$image: $lit lit pixels outside the picture"
    fi
}
window() { xdotool search --pid "$game_pid" --name '^Quillomere$' 2> /dev/null | head -1; }
size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }'; }
press() {
    local w
    w=$(window)
    xdotool windowfocus "$w" 2> /dev/null
    xdotool key "$1"
    sleep 1.5
}
in_window() { # the exact 960x720 window with the picture three times larger
    local w
    w=$(window)
    [ "$(size_of "$w")" = 960x720 ] || fail "$1: the window is $(size_of "$w"), not 960x720"
    import -window "$w" win.png
    picture win.png 0 0 3
}
full_screen() { # the whole screen: x4 is the most that fits 1280x1024
    import -window root full.png
    picture full.png 0 $(((screen_h - 960) / 2)) 4
}

for case in "no window manager" openbox; do
    if [ "$case" = openbox ]; then
        openbox --sm-disable > /dev/null 2>&1 &
        wm_pid=$!
        sleep 1
    fi
    SDL_AUDIODRIVER=dummy "$build/quillomere" 2> game.err &
    game_pid=$!
    [ -n "$(game_window --pid "$game_pid")" ] || { fail "no window"; break; }
    sleep 1.5
    in_window "at start"
    press F11
    full_screen
    press F11
    in_window "after F11 twice"
    press alt+Return
    full_screen
    press alt+Return
    in_window "after Alt+Enter twice"
    # Any size: 1000x600 takes the picture twice, centred.
    xdotool windowsize "$(window)" 1000 600
    sleep 1.5
    import -window "$(window)" resized.png
    if [ "$(identify -format '%wx%h' resized.png)" = 1000x600 ]; then
        picture resized.png 180 60 2
    else
        fail "the window was not resized: $(identify -format '%wx%h' resized.png)"
    fi
    press Escape
    for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
    if kill -0 "$game_pid" 2> /dev/null; then fail "Escape did not end the game"; else
        wait "$game_pid" || fail "exit status $?"
    fi
    game_pid=""
    [ ! -s game.err ] || fail "the game said: $(head -2 game.err)"
done

if [ $failures -eq 0 ]; then echo "desktop full screen: all checks passed"; else
    cp ./*.png /tmp/ 2> /dev/null
    exit 1
fi
