#!/bin/bash
# The real game in a real window under Xvfb, played with real key presses:
# the body rolls when Right is held, the text is drawn, '=' raises the music,
# Escape quits and the new volume is stored.
# Usage: bash tests/desktop_game.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
for tool in Xvfb xdotool import convert compare; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing (tools/build.sh test installs it)"; exit 1; }
done
. tests/lib/xvfb.sh
work=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
ln -s "$repo/Media" Media
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_xvfb 1024x768 || exit 1

# The window is 320x240 shown three times larger.
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/quillomere" 2> game.err &
game_pid=$!
window=$(game_window --pid "$game_pid")
[ -n "$window" ] || { fail "no window titled Quillomere"; cat game.err; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 2 # the body falls from the middle of screen 1 and settles

shot() { import -window "$window" "$1"; }
shot start.png
[ "$(identify -format '%wx%h' start.png)" = "960x720" ] || fail "window size $(identify -format '%wx%h' start.png)"

# Text: the credit line starts at (5, 5), so the scaled rows 15..44 hold dark glyph pixels.
dark=$(convert start.png -crop 300x30+15+15 -threshold 50% -format '%[fx:1-mean]' info:)
awk "BEGIN { exit !($dark > 0.05) }" || fail "no text drawn at the top left (dark share $dark)"

xdotool keydown Right; sleep 1; xdotool keyup Right
sleep 0.5
shot rolled.png
changed=$(compare -metric AE -crop 960x600+0+120 start.png rolled.png null: 2>&1)
[ "${changed%% *}" -gt 100 ] 2>/dev/null || fail "holding Right did not move the body ($changed pixels changed)"

xdotool keydown equal; sleep 1; xdotool keyup equal
xdotool key Escape
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then fail "Escape did not end the game"; else
    wait "$game_pid"; status=$?; game_pid=""
    [ $status -eq 0 ] || fail "exit status $status"
fi
stored=$(cat volume.setting 2>/dev/null)
# About one second of '=' at 30 percent per second from 30.
awk "BEGIN { exit !($stored > 45 && $stored < 75) }" 2>/dev/null || fail "volume.setting holds '$stored'"

if [ $failures -eq 0 ]; then echo "desktop game: all checks passed (volume $stored)"; else
    cp start.png rolled.png /tmp/ 2>/dev/null; cat game.err; exit 1; fi
