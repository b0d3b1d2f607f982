#!/bin/bash
# The game can be played from end to end: the level checker passes (edges,
# text rows, no dead ends or wedges, the body never near the story's lines),
# the stick and jump held right do not finish the game, and the committed
# replays reach screen 13 (forward.txt) and then screen 1 again
# (backward.txt) at steady, slow, fast and jittery frame rates, with the
# body's centre never left inside a box at the end of a pass.
#
#   bash tests/playthrough.sh BUILD_DIR     (from the repo root)
#
# Runs in a temporary directory with a link to Media/, so the volume file the
# runner writes at exit stays out of the repo.
set -u
build=$(cd "${1:?usage: playthrough.sh BUILD_DIR}" && pwd)
root=$(pwd)
replay="$build/quillomere-replay"
checker="$build/check_levels"
for tool in "$replay" "$checker" "$build/make_levels"; do
    [ -x "$tool" ] || { echo "playthrough: $tool is not built"; exit 1; }
done
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$root/Media" "$work/Media"
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$checker"; then fail "check_levels found faults in the screens"; fi
if ! "$checker" --escape; then fail "a screen has a place the body cannot leave"; fi
# The quick form of the reach search; bench/reach.sh runs the full one.
if ! "$checker" --reach --quick --ms 16,33 --spare 6; then
    fail "the body can reach a screen's story lines, or ends a frame inside a box"
fi
# ... and the search finds the way up when there is one: screen 2 without
# its band under the words and with a staircase of 8-pixel steps up to
# y 120, well within a jump of them.
mkdir -p "$work/stairs/levels" "$work/stairs/Media"
cp "$root"/tools/levels/level*.txt "$work/stairs/levels/"
awk '/^;/ { print; next } {
    r++; if (r - 1 >= 22 && r - 1 <= 24) $0 = sprintf("%80s", ""); gsub(/ /, ".")
    for (c = 20; c < 60; c++) if (r - 1 >= 56 - int((c - 20) / 3) * 2)
        $0 = substr($0, 1, c) "#" substr($0, c + 2)
    print }' "$root/tools/levels/level2.txt" >"$work/stairs/levels/level2.txt"
if ! "$build/make_levels" "$work/stairs/levels" "$work/stairs/Media"; then
    fail "make_levels could not build the staircase screen"
elif (cd "$work/stairs" && "$checker" --reach --quick --ms 16 --screens 2 >"$work/stairs/out"); then
    fail "check_levels --reach missed a staircase up to the story on screen 2"
elif ! grep -qE '^ +2 .*COVERS THE STORY' "$work/stairs/out"; then
    fail "check_levels --reach did not name screen 2: $(cat "$work/stairs/out")"
fi

# The game asks for more than the stick and jump held right: played so for a
# minute, the body never gets to screen 13.
printf '0 down 6\n0 down 12\n60000 quit\n' >"$work/held.txt"
for frames in 16 33; do
    "$replay" "$work/held.txt" --frame-ms "$frames" --trace "$work/held.csv" 2>/dev/null
    furthest=$(awk -F, 'NR > 1 && $2 > m { m = $2 } END { print m }' "$work/held.csv")
    echo "right and jump held at --frame-ms $frames: as far as screen $furthest"
    [ "$furthest" -lt 13 ] || fail "right and jump held finish the game at --frame-ms $frames"
done

# Screen numbers in the order the body visited them, repeats collapsed.
visits() { awk -F, 'NR > 1 && $2 != last { printf "%s ", $2; last = $2 }' "$1"; }

for script in forward backward; do
    for frames in 16 33 7 16,17,15,33,8,16,40,5; do
        name="$script at --frame-ms $frames"
        trace="$work/$script-${frames//,/_}.csv"
        if ! "$replay" "$root/tests/replays/$script.txt" --frame-ms "$frames" --trace "$trace" \
            2>"$work/stderr"; then
            fail "$name: the runner failed: $(cat "$work/stderr")"
            continue
        fi
        # The track and the screens must load (the font is another matter).
        if grep -E "cannot load Media/(level|Ethereal)" "$work/stderr"; then
            fail "$name: game data missing"
        fi
        route=$(visits "$trace")
        echo "$name: screens $route"
        case "$script" in
        forward) want='(^| )13 ' ;;
        backward) want='(^| )13 .*(^| )1 $' ;;
        esac
        if ! [[ " $route" =~ $want ]]; then
            fail "$name: did not reach $([ $script = forward ] && echo 13 || echo '13 and then 1')"
        fi
        if ! "$checker" --trace "$trace"; then fail "$name: the body ended a pass inside a box"; fi
    done
done

if [ "$failures" -ne 0 ]; then
    echo "playthrough: $failures failures"
    exit 1
fi
echo "playthrough: all passed"
