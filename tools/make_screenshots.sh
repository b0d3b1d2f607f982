#!/bin/bash
# Remakes the README's pictures from the replay runner, so they show the game
# as it is: the forward playthrough, shot on a few screens, scaled x2; and a
# contact sheet of all thirteen screens as draw_screens draws them.
#
#   tools/make_screenshots.sh [BUILD_DIR]    (default build; needs ImageMagick)
#
# Writes docs/screens/screenN.png and docs/screens/contact_sheet.png.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media
# Clock times at which the forward replay shows each screen nicely.
shots=(1:1000 4:7200 9:20300 10:23400 12:26700 13:30500)
args=()
for s in "${shots[@]}"; do args+=(--shot "${s#*:}:screen${s%%:*}.bmp"); done
"$build/quillomere-replay" "$repo/tests/replays/forward.txt" --until-ms 30500 "${args[@]}"
mkdir -p "$repo/docs/screens"
for s in "${shots[@]}"; do
    n=${s%%:*}
    convert "screen$n.bmp" -scale 200% "$repo/docs/screens/screen$n.png"
done
SDL_VIDEODRIVER=dummy "$build/draw_screens" .
sheet=()
for n in $(seq 1 13); do sheet+=("screen$n.bmp"); done
montage "${sheet[@]}" -tile 4x -geometry +4+4 -background '#808080' "$repo/docs/screens/contact_sheet.png"
echo "wrote ${#shots[@]} pictures and the contact sheet to docs/screens/"
