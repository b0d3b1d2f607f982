#!/bin/bash
# Lays out the game for the console's SD card:
#
#   tools/package.sh [BUILD_DIR]          (default: build-armel)
#
# BUILD_DIR is the ARM build that tools/cross_armel.sh makes; the game is
# brought up to date there first. The result, in BUILD_DIR/package/:
#
#   quillomere/quillomere       the game, stripped
#   quillomere/quillomere.gpe   the launcher the console's menu starts: it
#                               changes to its own folder and runs the game
#   quillomere/Media/           the font sheet, the music and the level bitmaps
#   quillomere.zip              the same folder, zipped
#
# docs/handheld.md says how to copy it onto the card.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-armel}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "package: $build is not configured; run tools/cross_armel.sh first" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
if ! grep -q '^QUILLOMERE_PLATFORM:STRING=handheld' "$build/CMakeCache.txt"; then
    echo "package: $build is not a handheld build (-DQUILLOMERE_HANDHELD=ON)" >&2
    exit 1
fi
cmake --build "$build" --target quillomere -j"$(nproc)" > /dev/null

if ! command -v zip > /dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq zip
fi

out=$build/package
dir=$out/quillomere
rm -rf "$out"
mkdir -p "$dir"

# The debugging symbols stay in the build; the card gets the lean copy.
strip=arm-linux-gnueabi-strip
command -v "$strip" > /dev/null || strip=""
if [ -n "$strip" ]; then
    "$strip" -o "$dir/quillomere" "$build/quillomere"
else
    cp "$build/quillomere" "$dir/quillomere"
fi
chmod 755 "$dir/quillomere"

cp -r "$repo/Media" "$dir/Media"
for level in $(seq 1 13); do
    [ -f "$dir/Media/level$level.bmp" ] || echo "package: warning: Media/level$level.bmp is missing" >&2
done
for file in fontimage.png "Ethereal Winds.ogg"; do
    [ -f "$dir/Media/$file" ] || echo "package: warning: Media/$file is missing" >&2
done

cat > "$dir/quillomere.gpe" << 'EOF'
#!/bin/sh
# Starts Quillomere in its own folder, where it reads Media/ and keeps
# volume.setting. At its end the game hands the console back to the menu.
cd "$(dirname "$0")" || exit 1
./quillomere
# Reached only when the game could not start the menu itself.
if [ -x /usr/gp2x/gp2xmenu ]; then
    cd /usr/gp2x && exec ./gp2xmenu
fi
EOF
chmod 755 "$dir/quillomere.gpe"

(cd "$out" && zip -qr -X quillomere.zip quillomere)
echo "package: $dir ($(du -sk "$dir" | cut -f1) KiB)"
echo "package: $out/quillomere.zip ($(du -k "$out/quillomere.zip" | cut -f1) KiB)"
