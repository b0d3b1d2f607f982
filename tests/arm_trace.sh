#!/bin/bash
# The world behaves the same on the handheld, and the handheld's CPU can run
# the game: the replay runner built for soft-float ARM and run here by
# qemu-arm on the console's core writes the desktop's trace, every row the
# same text, for every playthrough script at two frame-time lists; the
# hostile image headers are refused there as on the desktop; and the game
# itself starts, plays and shuts down cleanly on that core.
#
#   bash tests/arm_trace.sh BUILD_DIR          (from the repo root)
#
# BUILD_DIR is the desktop build. The ARM build is build-armel (or
# $QUILLOMERE_ARMEL_BUILD), made by tools/cross_armel.sh; where it or qemu-arm
# is missing, or QUILLOMERE_SKIP_ARM is set, the test says SKIPPED and
# is skipped (with QUILLOMERE_NO_SKIPS=1, as in CI, it fails). It installs
# nothing, but it brings the ARM programs up to date with the code first.
#
# The core is qemu's arm926 (ARMv5TE, the oldest Debian's armel builds for),
# or $QUILLOMERE_ARM_CPU. qemu's default is its newest core, which runs
# instructions the console lacks: a library that uses one would pass there
# and die on the device.
set -u
build=$(cd "$1" && pwd)
. tests/lib/arm_build.sh
arm_build_needs qemu-arm arm-linux-gnueabi-g++ arm-linux-gnueabi-readelf
cpu=${QUILLOMERE_ARM_CPU:-arm926}
root=$prefix
arm() { qemu-arm -cpu "$cpu" -L "$root" "$@"; }

# Several test runs may share one ARM build: one builds at a time.
if ! (flock 9 && cmake --build "$armel" --target quillomere quillomere-replay -j2) \
    9> "$armel/.arm_trace.lock" > "$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    echo "FAIL: the ARM game and replay runner do not build"
    exit 1
fi
# Static programs (the console package's) run on an empty root, as the
# package promises a device: nothing from the tree may be needed.
if ! arm-linux-gnueabi-readelf -l "$armel/quillomere" | grep -q INTERP; then
    root=$work/empty-root
    mkdir -p "$root"
fi

# Image headers whose sizes wrap round where long has 32 bits, as on the
# console: the console's replay runner refuses each for the game's own reason.
if HOSTILE_RUNNER="qemu-arm -cpu $cpu -L $root" bash tests/hostile_inputs.sh "$armel" --headers \
    > "$work/hostile.log" 2>&1; then
    echo "  $(tail -1 "$work/hostile.log") on $cpu"
else
    fail "hostile headers on $cpu: $(grep -m3 FAIL "$work/hostile.log")"
fi

# The committed playthroughs, and a few of our own that reach every part of
# the trace: rolling both ways with jumps across screen edges, the volume
# keys, and SELECT at the end.
scripts=("$repo"/tests/replays/*.txt)
[ -e "${scripts[0]}" ] || scripts=()
{
    echo "# right with jumps, back left, volume down and up, SELECT"
    echo "0 down 6"
    for t in $(seq 400 900 14000); do echo "$t down 12"; echo "$((t + 150)) up 12"; done
    echo "15000 up 6"
    echo "15000 down 2"
    for t in $(seq 15300 700 24000); do echo "$t down 14"; echo "$((t + 300)) up 14"; done
    echo "3000 down 17"
    echo "3800 up 17"
    echo "5000 down 16"
    echo "5400 up 16"
    echo "25000 up 2"
    echo "25500 down 9"
} > "$work/both_ways.txt"
{
    echo "# long jumps and a held diagonal, which rolls nothing"
    echo "0 down 5"
    echo "2000 up 5"
    for t in $(seq 2100 1100 9000); do echo "$t down 13"; echo "$((t + 900)) up 13"; done
    echo "2100 down 6"
    echo "9500 up 6"
} > "$work/jumps.txt"
scripts+=("$work/both_ways.txt" "$work/jumps.txt")

# Every script at a steady 60 Hz and with a mix that has a zero-length frame
# (the factor's lower clamp), a 1 ms frame and a 100 ms frame (its upper
# clamp). The longest scripts go first, so the two at a time finish together.
mixed=16,0,33,7,100,1,16,16
last_event_ms() { awk '$1 ~ /^[0-9]+$/ && $1 + 0 > last { last = $1 + 0 } END { print last + 0 }' "$1"; }
case_scripts=() case_frames=()
while read -r _ script; do
    case_scripts+=("$script" "$script") case_frames+=(16 "$mixed")
done < <(for script in "${scripts[@]}"; do echo "$(last_event_ms "$script") $script"; done | sort -rn)

# The trace does not depend on the picture, so both sides show it the cheapest
# way SDL offers: a window at its own size, a full screen scaled by nearest
# pixels (the dummy display is 1024x768).
run() { # DIR RUNNER... -- runs a replay in a fresh folder of its own
    local dir=$1
    shift
    mkdir -p "$dir"
    ln -s "$repo/Media" "$dir/Media"
    (cd "$dir" && SDL12COMPAT_WINDOW_SCALING=1 SDL12COMPAT_SCALE_METHOD=nearest "$@" > out.log 2>&1)
}

compare() { # SCRIPT FRAMES -- one line in the case's folder: ok ROWS, or what went wrong
    local script=$1 frames=$2 name case_dir desktop arm row
    name=$(basename "$script" .txt)
    case_dir="$work/cases/$name-${frames//,/_}"
    mkdir -p "$case_dir"
    if ! run "$case_dir/desktop" "$build/quillomere-replay" "$script" --frame-ms "$frames" \
        --trace trace.csv; then
        echo "$name ($frames): desktop run: $(tail -2 "$case_dir/desktop/out.log")" > "$case_dir/result"
        return
    fi
    SECONDS=0
    if ! run "$case_dir/arm" arm "$armel/quillomere-replay" "$script" \
        --frame-ms "$frames" --trace trace.csv; then
        echo "$name ($frames): ARM run: $(tail -2 "$case_dir/arm/out.log")" > "$case_dir/result"
        return
    fi
    desktop=$case_dir/desktop/trace.csv arm=$case_dir/arm/trace.csv
    if [ "$(wc -l < "$desktop")" -lt 3 ]; then
        echo "$name ($frames): the desktop trace is empty" > "$case_dir/result"
    elif ! cmp -s "$desktop" "$arm"; then
        row=$(cmp "$desktop" "$arm" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
        {
            echo "$name ($frames): traces differ from row ${row:-?} on"
            echo "  desktop: $(sed -n "${row:-1}p" "$desktop")"
            echo "  ARM:     $(sed -n "${row:-1}p" "$arm")"
        } > "$case_dir/result"
    else
        echo "ok $(($(wc -l < "$desktop") - 1)) $SECONDS s $name ($frames)" > "$case_dir/result"
    fi
}

# The game itself, as the console starts it: every library it loads and all
# of start-up run on the console's core. Once it has opened its music (the
# last step of start-up before the first screen) it gets SIGTERM, which SDL
# turns into a quit event: the game must then finish its pass, write
# volume.setting and end with status 0 (the menu program is not there to take
# over).
start_game() {
    local dir=$work/game pid waited=0 status
    mkdir -p "$dir"
    ln -s "$repo/Media" "$dir/Media"
    (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        exec qemu-arm -cpu "$cpu" -L "$root" "$armel/quillomere" > out.log 2>&1) &
    pid=$!
    until ls -l "/proc/$pid/fd" 2> /dev/null | grep -q 'Ethereal Winds.ogg'; do
        if ! kill -0 "$pid" 2> /dev/null || [ "$waited" -ge 600 ]; then break; fi
        sleep 0.1
        waited=$((waited + 1))
    done
    sleep 1
    kill -TERM "$pid" 2> /dev/null
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "the game on $cpu ended with status $status: $(tail -2 "$dir/out.log" | cut -c1-200)" > "$dir/result"
    elif ! grep -qx '[0-9]*' "$dir/volume.setting" 2> /dev/null; then
        echo "the game on $cpu wrote no volume.setting at its end" > "$dir/result"
    else
        echo "ok" > "$dir/result"
    fi
}

# Two at a time: qemu is the slow part and uses one core.
started=$SECONDS
start_game &
for i in "${!case_scripts[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
    compare "${case_scripts[$i]}" "${case_frames[$i]}" &
done
wait

if [ "$(cat "$work/game/result" 2> /dev/null)" = ok ]; then
    echo "  the game starts, plays and ends on $cpu$([ "$root" = "$prefix" ] || echo ", on an empty root")"
else
    fail "$(cat "$work/game/result" 2> /dev/null || echo "the game check left no result")"
fi
traces=0 rows=0
for result in "$work"/cases/*/result; do
    if [ "$(cut -d' ' -f1 < "$result")" = ok ]; then
        echo "  $(cut -d' ' -f5- < "$result"): $(cut -d' ' -f2 < "$result") rows, ARM run $(cut -d' ' -f3 < "$result") s"
        traces=$((traces + 1))
        rows=$((rows + $(cut -d' ' -f2 < "$result")))
    else
        fail "$(cat "$result")"
    fi
done
[ "$(ls "$work"/cases/*/result 2> /dev/null | wc -l)" -eq ${#case_scripts[@]} ] || fail "some cases left no result"

echo "arm_trace: $traces of ${#case_scripts[@]} traces ($rows rows, ${#scripts[@]} scripts) identical on ARM ($cpu), $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
