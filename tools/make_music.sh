#!/bin/bash
# Rebuilds "Media/Ethereal Winds.ogg" from tools/make_music.cpp and measures
# the decoded result (length, peak, clipping, the step across the loop point).
#
#   bash tools/make_music.sh [BUILD_DIR]
#
# Needs oggenc and oggdec (Debian's vorbis-tools). Uses BUILD_DIR/make_music
# when it is built there, else compiles the generator on its own (it needs
# nothing but the standard library).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool="${1:-}/make_music"
if [ -z "${1:-}" ] || [ ! -x "$tool" ]; then
    tool="$work/make_music"
    g++ -std=c++17 -O2 -Wall -Wextra -ffp-contract=off -o "$tool" "$root/tools/make_music.cpp"
fi

"$tool" "$work/loop.wav"
oggenc -Q -q 2 --serial 1 -o "$root/Media/Ethereal Winds.ogg" "$work/loop.wav"
oggdec -Q -o "$work/decoded.wav" "$root/Media/Ethereal Winds.ogg"
echo "--- source"
"$tool" --measure "$work/loop.wav"
echo "--- decoded from the Ogg"
"$tool" --measure "$work/decoded.wav"
ls -l "$root/Media/Ethereal Winds.ogg"
