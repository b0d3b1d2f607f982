#!/bin/bash
# Peak memory and the time from start to first frame, each next to a baseline
# measured in the same run.
#
#   bench/footprint.sh [SCRIPT]      (from anywhere; needs valgrind, /usr/bin/time)
#
# SCRIPT is a full playthrough (default tests/replays/forward.txt when it
# exists, else bench/through.txt).
# - Peak memory: the maximum resident set of the replay runner playing SCRIPT
#   through, next to frame_floor painting the same passes (SDL video, the font
#   and the boxes, nothing else); with Xvfb present, also the real game in a
#   window for X_SECONDS (default 4) under Xvfb, ended by SIGTERM as a window
#   manager would end it.
# - Start to first frame: the wall time of the replay runner stopped after its
#   first pass (--until-ms 16: start-up, one frame with its flip, shutdown), the
#   median of RUNS (default 15) runs, next to frame_floor painting one frame;
#   and the instructions callgrind counts for the same in the main thread.
# Builds quillomere, quillomere-replay and frame_floor into BUILD (default
# build-perf, the default RelWithDebInfo build).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$repo/build-perf}
runs=${RUNS:-15}
seconds=${X_SECONDS:-4}
script=${1:-}
if [ -z "$script" ]; then
    script=$repo/tests/replays/forward.txt
    [ -f "$script" ] || script=$repo/bench/through.txt
fi
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")

log=$(mktemp)
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$repo" -B "$build" -DQUILLOMERE_TESTS=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$build" -j2 --target quillomere quillomere-replay frame_floor >> "$log" 2>&1 ||
    { tail -30 "$log"; exit 1; }
rm -f "$log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$repo/Media" "$work/Media"
cd "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
replay=$build/quillomere-replay
floor=$build/frame_floor

peak_kb() { /usr/bin/time -f %M -o peak.txt "$@" > /dev/null 2>> run.err; cat peak.txt; }

"$replay" "$script" --trace trace.csv 2> run.err
game_kb=$(peak_kb "$replay" "$script")
floor_kb=$(peak_kb "$floor" trace.csv)
printf 'peak memory, replay runner, whole %s:  %6d KB\n' "$(basename "$script")" "$game_kb"
printf 'peak memory, frame_floor, same passes:      %6d KB  (ratio %.2f)\n' "$floor_kb" \
    "$(awk -v a="$game_kb" -v b="$floor_kb" 'BEGIN { print a / b }')"

if command -v Xvfb > /dev/null; then
    . "$repo/tests/lib/xvfb.sh"
    start_xvfb 1280x1024
    # SDL 2's default renderer here is OpenGL, which Xvfb serves with Mesa's
    # software rasteriser (LLVM and all); the handheld has no such layer, so
    # the game is also measured on SDL's software renderer.
    for renderer in default software; do
        settings=()
        [ $renderer = software ] && settings=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
        rm -f x.txt
        env "${settings[@]}" SDL_VIDEODRIVER=x11 \
            /usr/bin/time -f %M -o x.txt "$build/quillomere" > /dev/null 2>> run.err &
        timer=$!
        sleep "$seconds"
        pkill -TERM -P "$timer" || true # the game, the one child of that time
        wait "$timer" || true
        [ -s x.txt ] && printf 'peak memory, the game under Xvfb, %ss, %-8s %6d KB\n' "$seconds" \
            "$renderer:" "$(tail -1 x.txt)"
    done
    stop_xvfb
fi

# Wall milliseconds of one run of a command.
ms_of() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>> run.err
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
first_frame=$(for _ in $(seq "$runs"); do ms_of "$replay" "$script" --until-ms 16; done | median)
floor_frame=$(for _ in $(seq "$runs"); do ms_of "$floor" trace.csv 1; done | median)
printf 'start to first frame, replay runner:  %5d ms (median of %d)\n' "$first_frame" "$runs"
printf 'start to first frame, frame_floor:    %5d ms (median of %d)\n' "$floor_frame" "$runs"

# Sound: the mixer really running (SDL's disk driver, writing to nowhere),
# next to the same replay on the dummy driver for memory, and next to a run
# without music (the track absent, so nothing is decoded) for start-up.
mkdir -p silent/Media
ln -s "$repo"/Media/*.bmp "$repo"/Media/*.png silent/Media/
sound() { SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@"; }
without_music() { (cd silent && "$@"); }
sound_kb=$(sound peak_kb "$replay" "$script")
printf 'peak memory, replay runner, with sound:  %6d KB  (%+d KB on the dummy driver'"'"'s)\n' \
    "$sound_kb" $((sound_kb - game_kb))
sound_frame=$(for _ in $(seq "$runs"); do sound ms_of "$replay" "$script" --until-ms 16; done | median)
silent_frame=$(for _ in $(seq "$runs"); do without_music sound ms_of "$replay" "$script" --until-ms 16; done | median)
printf 'start to first frame, with sound:       %5d ms (median of %d)\n' "$sound_frame" "$runs"
printf 'start to first frame, without music:    %5d ms (median of %d; ratio %.2f)\n' "$silent_frame" \
    "$runs" "$(awk -v a="$sound_frame" -v b="$silent_frame" 'BEGIN { print a / b }')"

if command -v valgrind > /dev/null; then
    count() {
        valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file=cg "$@" \
            > /dev/null 2>> run.err
        awk '/^totals:/ { print $2 }' cg-01
        rm -f cg cg-*
    }
    game_ir=$(count "$replay" "$script" --until-ms 16)
    floor_ir=$(count "$floor" trace.csv 1)
    printf 'start to first frame, instructions, replay runner:  %12d\n' "$game_ir"
    printf 'start to first frame, instructions, frame_floor:    %12d  (ratio %.2f)\n' "$floor_ir" \
        "$(awk -v a="$game_ir" -v b="$floor_ir" 'BEGIN { print a / b }')"
fi
