#!/bin/bash
# Debian's RetroArch runs the libretro core with no content: under Xvfb, with
# the null audio driver, for 300 frames, and its screenshot at the end shows
# the first screen as the replay runner draws it at the same pass.
#
#   bash tests/retroarch.sh BUILD_DIR          (from the repo root)
#
# BUILD_DIR is the desktop build (the replay runner). The core is
# build-libretro (or $QUILLOMERE_LIBRETRO_BUILD), kept up to date by
# tests/libretro_core.sh; where it or retroarch is missing the check says
# SKIPPED (tools/build.sh libretro and tools/build.sh test install them), and
# with QUILLOMERE_NO_SKIPS=1, as in CI, it fails.
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
core_build=${QUILLOMERE_LIBRETRO_BUILD:-$repo/build-libretro}
core=$core_build/quillomere_libretro.so
for needed in "$core" "$(command -v retroarch)" "$(command -v Xvfb)"; do
    if [ ! -e "$needed" ]; then
        echo "SKIPPED: needs the core, retroarch and Xvfb"
        [ "${QUILLOMERE_NO_SKIPS:-}" = 1 ] && exit 1
        exit 77
    fi
done
. tests/lib/xvfb.sh
work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
start_xvfb 640x480 || exit 1

# A configuration of its own, in a home of its own: no sound, no waiting for
# the display, the picture unscaled, and the screenshot the core's own
# picture rather than the window's. The core's info file beside it (in a
# cores folder of its own), which tells RetroArch its save states are
# deterministic: rewind and run-ahead then come on, and with run-ahead in one
# instance RetroArch runs every pass ahead, loads the state saved before it
# and runs the pass again.
mkdir -p "$work/home" "$work/saves" "$work/system"
cat > "$work/retroarch.cfg" <<CFG
audio_driver = "null"
video_driver = "sdl2"
video_vsync = "false"
audio_sync = "false"
video_scale = "1.000000"
video_gpu_screenshot = "false"
savefile_directory = "$work/saves"
system_directory = "$work/system"
libretro_directory = "$core_build"
libretro_info_path = "$core_build"
config_save_on_exit = "false"
rewind_enable = "true"
run_ahead_enabled = "true"
run_ahead_frames = "1"
run_ahead_secondary_instance = "false"
CFG
frames=300
# RetroArch's own SDL 2 opens its window on this display, not on the dummy
# driver the suite sets for the game.
env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER QUILLOMERE_TRACE="$work/core_trace.csv" \
    HOME="$work/home" timeout 60 retroarch -c "$work/retroarch.cfg" -L "$core" --max-frames=$frames \
    --max-frames-ss --max-frames-ss-path="$work/shot.png" --verbose > "$work/retroarch.log" 2>&1
status=$?
[ $status -eq 0 ] || { fail "retroarch exited with $status"; tail -20 "$work/retroarch.log"; }
grep -q 'SET_SUPPORT_NO_GAME: yes' "$work/retroarch.log" || fail "RetroArch did not hear that the core needs no content"
grep -q 'SET_PIXEL_FORMAT: RGB565' "$work/retroarch.log" || fail "RetroArch did not take the 565 format"
grep -q 'Initializing rewind buffer' "$work/retroarch.log" || fail "RetroArch did not turn rewind on for the core"
[ -s "$work/saves/volume.setting" ] || fail "no volume.setting in RetroArch's save folder"

# The body has long settled by then: the replay runner's picture of that pass.
mkdir "$work/replay"
ln -s "$repo/Media" "$work/replay/Media"
echo "$(( frames * 1000 / 60 + 1000 )) quit" > "$work/still.txt"
(cd "$work/replay" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/quillomere-replay" \
    "$work/still.txt" --frame-ms 16,17,17 --until-ms $(( frames * 1000 / 60 )) \
    --trace "$work/replay_trace.csv" --shot "$(( frames * 1000 / 60 )):$work/replay/shot.bmp") ||
    fail "the replay runner failed"
# Every pass ran twice, the second time from a loaded state: the same row
# both times, and the rows once each are the runner's trace (RetroArch ran
# one pass ahead of the last frame too).
runs=$(($(wc -l < "$work/core_trace.csv") - 1))
[ $runs -ge $((2 * frames - 1)) ] || fail "RetroArch ran $runs passes for $frames frames: no run-ahead"
twice=$(tail -n +2 "$work/core_trace.csv" | sort -u | cut -d, -f1 | uniq -d | head -3)
[ -z "$twice" ] || fail "a pass run again from a loaded state gave another row (ms $twice)"
uniq "$work/core_trace.csv" | head -n $((frames + 1)) > "$work/once.csv"
cmp -s "$work/once.csv" "$work/replay_trace.csv" || fail "the passes under RetroArch are not the replay runner's"
if [ ! -s "$work/shot.png" ]; then
    fail "RetroArch took no screenshot"
else
    size=$(identify -format '%wx%h' "$work/shot.png")
    [ "$size" = 320x240 ] || fail "the screenshot is $size"
    # RetroArch widens 565 by repeating bits, SDL by scaling: a step apart at most.
    differ=$(compare -metric AE -fuzz 1% "$work/replay/shot.bmp" "$work/shot.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "RetroArch's screenshot differs from the first screen in $differ pixels"
fi
[ $failures -eq 0 ] && echo "retroarch: $frames frames with no content, the first screen on its screenshot"
exit $((failures > 0))
