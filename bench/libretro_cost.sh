#!/bin/bash
# The libretro core's costs next to the desktop's, measured in one run:
#
#   bench/libretro_cost.sh          (from anywhere; needs valgrind, retroarch, Xvfb)
#
# 1. Instructions per pass, counted by callgrind: our front end
#    (tests/libretro/front_end.cpp) plays the first LONG and SHORT passes
#    (default 1800 and 300) of tests/libretro/play.txt through the core, the
#    replay runner the same button events at 16, 17, 17 ms a pass; the
#    difference over the difference of passes is one pass, start-up cancelled
#    out. The core's figure is retro_run less the front end's own callbacks
#    (the picture's copy, the samples' store), with the sound's decoding and
#    the core's copy of the picture for the front end shown apart; the runner's is run_pass, with the desktop's way of showing
#    the picture (present_screen: its scaling into the window and SDL_Flip)
#    shown apart.
# 2. The core's size on disk, and the part of it that is the game's data.
# 3. RetroArch's start-up: the wall time of `retroarch --max-frames=1` with
#    the game's core and with a core that only shows black
#    (bench/libretro/baseline_core.cpp), the median of RUNS (default 7) each,
#    taken in turn under one Xvfb.
#
# Uses build/ (the desktop build: the front end and the replay runner) and
# build-libretro/ as they are; build them first (tools/build.sh build,
# tools/build.sh libretro). KEEP=1 keeps the files (their folder is printed).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build
core=$repo/build-libretro/quillomere_libretro.so
long=${LONG:-1800}
short=${SHORT:-300}
runs=${RUNS:-7}
for needed in "$build/libretro_front_end" "$build/quillomere-replay" "$core"; do
    [ -e "$needed" ] || { echo "libretro_cost: $needed is not built" >&2; exit 1; }
done
for tool in valgrind callgrind_annotate retroarch Xvfb; do
    command -v $tool > /dev/null || { echo "libretro_cost: $tool is needed" >&2; exit 1; }
done

. "$repo/tests/lib/xvfb.sh"
work=$(mktemp -d)
cleanup() {
    stop_xvfb
    if [ "${KEEP:-0}" = 1 ]; then echo "files in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
cd "$work"
mkdir replay
ln -s "$repo/Media" replay/Media
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

callgrind() {
    local out=$1
    shift
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/$out" "$@" \
        > /dev/null 2> "$work/$out.log" || { tail -20 "$work/$out.log"; exit 1; }
}
# The inclusive count of every entry naming the function (a function whose
# inlined parts come from several files has one entry per file).
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$work/$1-01" 2> /dev/null |
        awk -v f="$2" 'index($0, f) { gsub(",", "", $1); n += $1 } END { printf "%.0f\n", n }'
}
per_pass() { echo $(( ($(inclusive "$1.long" "$2") - $(inclusive "$1.short" "$2")) / (long - short) )); }

for n in long short; do
    passes=${!n}
    mkdir -p "fe.$n"
    callgrind "core.$n" "$build/libretro_front_end" "$core" "$repo/Media" \
        "$repo/tests/libretro/play.txt" "$work/fe.$n" "$passes"
    (cd replay && callgrind "runner.$n" "$build/quillomere-replay" "$work/fe.$n/replay.txt" \
        --frame-ms 16,17,17 --until-ms $(( passes * 1000 / 60 )))
done
callbacks=0
for f in '::video(' '::audio_batch(' '::input_state(' '::input_poll('; do
    callbacks=$((callbacks + $(per_pass core "$f")))
done
core_pass=$(( $(per_pass core ':retro_run ') - callbacks ))
sound=$(per_pass core ':quill::play_pass_sound()')
showing=$(per_pass core ':quill::present_screen()')
runner_pass=$(per_pass runner ':quill::run_pass()')
present=$(per_pass runner ':quill::present_screen()')

size=$(stat -c %s "$core")
media=$(cat "$repo"/Media/* | wc -c)

# RetroArch's start-up, the two cores taken in turn.
g++ -std=c++17 -O2 -shared -fPIC -isystem "$repo/third_party/libretro" \
    "$repo/bench/libretro/baseline_core.cpp" -o baseline_libretro.so
start_xvfb 640x480 || exit 1
mkdir -p home saves
cat > retroarch.cfg <<CFG
audio_driver = "null"
video_driver = "sdl2"
video_vsync = "false"
video_scale = "1.000000"
savefile_directory = "$work/saves"
config_save_on_exit = "false"
CFG
start_ms() {
    local t0 t1
    t0=$(date +%s%N)
    env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER HOME="$work/home" \
        retroarch -c retroarch.cfg -L "$1" --max-frames=1 > retroarch.log 2>&1 ||
        { tail -20 retroarch.log >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > game.ms
: > baseline.ms
for _ in $(seq "$runs"); do
    start_ms "$core" >> game.ms
    start_ms "$work/baseline_libretro.so" >> baseline.ms
done
game_ms=$(median < game.ms)
baseline_ms=$(median < baseline.ms)

awk -v core="$core_pass" -v sound="$sound" -v showing="$showing" -v runner="$runner_pass" -v present="$present" \
    -v size="$size" -v media="$media" -v game_ms="$game_ms" -v base_ms="$baseline_ms" \
    -v long="$long" -v short="$short" -v runs="$runs" 'BEGIN {
    printf "passes %d - %d of tests/libretro/play.txt\n", long, short
    printf "core, instructions per pass (callbacks apart):   %10d\n", core
    printf "  of which the sound (decode, volume, hand-over): %10d\n", sound
    printf "  of which present_screen (the picture copied):  %10d\n", showing
    printf "replay runner, instructions per pass:            %10d\n", runner
    printf "  of which present_screen (scaling, SDL_Flip):   %10d\n", present
    printf "ratio core / runner:                             %10.3f\n", core / runner
    printf "ratio, both without sound and showing:           %10.3f\n", (core - sound - showing) / (runner - present)
    printf "core size: %d bytes, of which %d the game'"'"'s data\n", size, media
    printf "RetroArch start-up to the first frame, median of %d: %d ms with the core, %d ms with a black core (ratio %.2f)\n", runs, game_ms, base_ms, game_ms / base_ms
}'
