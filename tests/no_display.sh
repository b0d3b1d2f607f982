#!/bin/bash
# The desktop game with no window system to show itself on: over SSH or on a
# text console it must say in one line that it needs a graphical session and
# exit 1, not run unseen until killed. Both ways of having none: no display
# named at all, and a display named that nobody serves.
# Usage: bash tests/no_display.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media
failures=0

# play NAME ENV...: runs the game with only the given display variables.
play() {
    local name=$1
    shift
    local status=0
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER "$@" \
        "$build/quillomere" > "$name.out" 2> "$name.err" || status=$?
    local lines
    lines=$(grep -c . "$name.err")
    if [ $status -ne 1 ]; then
        echo "FAIL: $name: exit status $status, not 1 (124 means it ran on unseen)"
        failures=$((failures + 1))
    elif ! grep -q '^quillomere: .*needs a graphical session' "$name.err"; then
        echo "FAIL: $name: no word about a graphical session:"; cat "$name.err"
        failures=$((failures + 1))
    fi
    echo "$name: status $status, stderr: $(grep 'graphical session' "$name.err") ($lines line(s))"
    [ ! -e volume.setting ] || { echo "FAIL: $name wrote volume.setting"; failures=$((failures + 1)); }
}

play no_display_named
# Nothing listens on display 99's socket in an empty runtime directory.
mkdir -p x11
play display_out_of_reach DISPLAY=:99 XAUTHORITY="$work/none" XDG_RUNTIME_DIR="$work/x11"
# And asked for, the dummy driver still runs the game (the replay runner and
# these tests rely on it): it is still running after a moment.
timeout 2 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/quillomere" > /dev/null 2>&1
[ $? -eq 124 ] || { echo "FAIL: the dummy driver, asked for, did not run the game"; failures=$((failures + 1)); }

# A video driver SDL cannot start: one line naming SDL's reason, exit 1.
status=0
timeout 20 env SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy "$build/quillomere" \
    > bad_driver.out 2> bad_driver.err || status=$?
if [ $status -ne 1 ] || [ "$(grep -c . bad_driver.err)" -ne 1 ] ||
    ! grep -q '^quillomere: cannot start SDL: .*no-such-driver' bad_driver.err; then
    echo "FAIL: a video driver SDL cannot start: status $status, stderr: $(cat bad_driver.err)"
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "no display: the game says so and exits" || exit 1
