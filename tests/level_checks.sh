#!/bin/bash
# The level checker catches what was wrong with the screens as they were
# (tests/data/old_levels/): the wedge under screen 5's floating platform,
# where the body rolled in without jumping jams and jitters with the stick
# and jump held towards the way on; and the corner launch that takes the
# body's top into screen 4's story at 33 ms, on a route that the replay
# runner plays to the same height. The full search (bench/reach.sh) also
# finds screen 6's; the quick one the suite can afford finds screen 4's.
#
#   bash tests/level_checks.sh BUILD_DIR     (from the repo root)
set -u
build=$(cd "${1:?usage: level_checks.sh BUILD_DIR}" && pwd)
root=$(pwd)
for tool in "$build/check_levels" "$build/make_levels" "$build/quillomere-replay"; do
    [ -x "$tool" ] || { echo "level_checks: $tool is not built"; exit 1; }
done
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Media"
cp "$root/Media/fontimage.png" "$work/Media/"
if ! "$build/make_levels" "$root/tests/data/old_levels" "$work/Media"; then
    echo "FAIL: make_levels could not build the old screens"
    exit 1
fi
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if "$build/check_levels" --escape --ms 16 >escape.out; then
    fail "check_levels --escape passed the old screens"
elif ! grep -q '^screen 5 at 16 ms: .* jams under right and jump' escape.out; then
    fail "check_levels --escape did not find the wedge on screen 5: $(tail -3 escape.out)"
fi

if "$build/check_levels" --reach --quick --ms 33 --screens 6 --route 4 route.txt >reach.out; then
    fail "check_levels --reach passed the old screens"
elif ! grep -qE '^ +4 .*COVERS THE STORY' reach.out; then
    fail "check_levels --reach did not name screen 4: $(cat reach.out)"
else
    # The route it found, played by the game: the top row it reaches on
    # screen 4 is the one the search reported, above the limit of 77.
    found=$(awk '$1 == 4 && /COVERS/ { print $4 }' reach.out)
    "$build/quillomere-replay" route.txt --frame-ms 33 --trace trace.csv 2>/dev/null
    played=$(awk -F, 'NR > 1 && $2 == 4 { t = int($4) - 15; if (m == "" || t < m) m = t } END { print m }' trace.csv)
    if [ "$played" != "$found" ]; then
        fail "the route to screen 4 plays to top row '$played', the search said '$found'"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "level_checks: $failures failures"
    exit 1
fi
echo "level_checks: all passed"
