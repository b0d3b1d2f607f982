#!/bin/bash
# Remakes the README's pictures from the replay runner, so they show the game
# as it is: the forward playthrough, shot on a few screens, scaled x2.
#
#   tools/make_screenshots.sh [BUILD_DIR]    (default build; needs ImageMagick)
#
# Writes docs/screens/screenN.png.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media
# Clock times at which the forward replay shows each screen nicely.
shots=(1:1000 4:5500 9:15500 10:17500 12:20500 13:26500)
args=()
for s in "${shots[@]}"; do args+=(--shot "${s#*:}:screen${s%%:*}.bmp"); done
"$build/quillomere-replay" "$repo/tests/replays/forward.txt" --until-ms 26500 "${args[@]}"
mkdir -p "$repo/docs/screens"
for s in "${shots[@]}"; do
    n=${s%%:*}
    convert "screen$n.bmp" -scale 200% "$repo/docs/screens/screen$n.png"
done
echo "wrote ${#shots[@]} pictures to docs/screens/"
