#!/bin/bash
# Instructions per frame of the game next to the floor, counted by callgrind.
#
#   bench/frame_cost.sh [SCRIPT]      (from anywhere; needs valgrind)
#
# SCRIPT is a replay script (default tests/replays/forward.txt when it exists,
# else bench/through.txt, which holds right and jumps through all thirteen
# screens). The replay runner plays it twice under callgrind, whole and cut
# short after SHORT passes (default 200); the difference of the two counts
# over the difference of their passes is the cost of one frame, start-up and
# shutdown cancelled out. frame_floor then paints the same passes from the
# long run's trace with only the unavoidable calls (one white fill, the same
# glyph blits, one fill per row run of each polygon, one fill per box, the
# boxes of a new screen from the real load_level), counted in its per-frame
# function only. SDL_Flip is counted apart: its inclusive cost in the game's
# main thread is taken out of the game's figure, and the floor never counts
# it. The mixer's thread runs on the wall clock, not on frames, so only the
# main thread is counted.
#
# Builds quillomere-replay and frame_floor into BUILD (default build-perf:
# the default RelWithDebInfo build, -O2 -g). Prints one figure a line and the
# ratio game / floor (the goal is 1.25 or less); KEEP=1 keeps the callgrind
# files and traces (their directory is printed).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$repo/build-perf}
short=${SHORT:-200}
script=${1:-}
if [ -z "$script" ]; then
    script=$repo/tests/replays/forward.txt
    [ -f "$script" ] || script=$repo/bench/through.txt
fi
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
command -v valgrind >/dev/null || { echo "frame_cost: valgrind is needed (apt-get install valgrind)" >&2; exit 1; }

log=$(mktemp)
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$repo" -B "$build" -DQUILLOMERE_TESTS=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$build" -j2 --target quillomere-replay frame_floor >> "$log" 2>&1 || { tail -30 "$log"; exit 1; }
rm -f "$log"

# A scratch working directory: the game's Media/, its own volume.setting.
work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then echo "files in $work"; else trap 'rm -rf "$work"' EXIT; fi
ln -s "$repo/Media" "$work/Media"
cd "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

replay=$build/quillomere-replay
floor=$build/frame_floor
passes() { echo $(($(wc -l < "$1") - 1)); }

"$replay" "$script" --trace long.csv 2> replay.err
long=$(passes long.csv)
[ "$long" -gt $((short + 100)) ] || { echo "frame_cost: $script gives only $long passes" >&2; exit 1; }
short_ms=$(awk -F, -v n=$((short + 1)) 'NR == n { print $1 }' long.csv)
"$replay" "$script" --until-ms "$short_ms" --trace short.csv 2>> replay.err
[ "$(passes short.csv)" -eq "$short" ] || { echo "frame_cost: the short run is not $short passes" >&2; exit 1; }

# The main thread's total and the inclusive count of one function in it.
callgrind() {
    local out=$1
    shift
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out" "$@" \
        > /dev/null 2> "$out.log" || { tail -20 "$out.log"; exit 1; }
}
total() { awk '/^totals:/ { print $2 }' "$1-01"; }
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1-01" 2> /dev/null |
        awk -v f=":$2 " 'index($0, f) && !n { gsub(",", "", $1); n = $1 } END { printf "%.0f\n", n }'
}

callgrind cg.game.long "$replay" "$script"
callgrind cg.game.short "$replay" "$script" --until-ms "$short_ms"
floor_flags=(--collect-atstart=no "--toggle-collect=floor_frame*")
callgrind cg.floor.long "${floor_flags[@]}" "$floor" long.csv
callgrind cg.floor.short "${floor_flags[@]}" "$floor" long.csv "$short"

frames=$((long - short))
game=$(($(total cg.game.long) - $(total cg.game.short)))
flip=$(($(inclusive cg.game.long SDL_Flip) - $(inclusive cg.game.short SDL_Flip)))
floor_count=$(($(total cg.floor.long) - $(total cg.floor.short)))
awk -v frames="$frames" -v game="$game" -v flip="$flip" -v floor="$floor_count" \
    -v script="$(basename "$script")" -v long="$long" -v short="$short" 'BEGIN {
    printf "script %s: %d passes, %d short, %d frames counted\n", script, long, short, frames
    printf "game, instructions per frame, SDL_Flip apart:  %10.0f\n", (game - flip) / frames
    printf "floor, instructions per frame:                 %10.0f\n", floor / frames
    printf "SDL_Flip in the game, instructions per frame:  %10.0f\n", flip / frames
    printf "game with SDL_Flip, instructions per frame:    %10.0f\n", game / frames
    printf "ratio game / floor, SDL_Flip apart:            %10.3f\n", (game - flip) / floor
}'
