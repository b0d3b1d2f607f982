#!/bin/bash
# The full reach search, which the suite cannot afford (it runs the quick
# form): how high the body's top gets on each screen at 5, 7, 16 and 33 ms,
# on the screens in Media/ and on the screens as they were before they were
# redrawn (tests/data/old_levels/, where it must find the corner launches
# into the words of screens 4 and 6 at 33 ms). docs/levels.md keeps the
# figures of the last run.
#
#   bench/reach.sh [BUILD_DIR] [MS_LIST]    (default build and 5,7,16,33)
#
# Minutes to tens of minutes a frame time and about 2 GB of memory at
# 33 ms; it prints each screen's highest top against its limit.
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
frames=${2:-5,7,16,33}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old/Media"
"$build/make_levels" "$repo/tests/data/old_levels" "$work/old/Media" || exit 1

status=0
echo "== the screens in Media/, at $frames ms"
(cd "$repo" && time "$build/check_levels" --reach --ms "$frames" --spare 6) || status=1
echo "== the old screens 1 to 6, at 33 ms (screens 4 and 6 must fail)"
(cd "$work/old" && time "$build/check_levels" --reach --ms 33 --screens 6) >"$work/old.out"
cat "$work/old.out"
for n in 4 6; do
    grep -qE "^ +$n .*COVERS THE STORY" "$work/old.out" || {
        echo "the full search missed old screen $n"
        status=1
    }
done
exit $status
