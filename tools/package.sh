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
#   quillomere/LICENSE, LICENSE-data  the licences: MIT for the game, CC BY 4.0
#                               for its data
#   quillomere/NEEDS.txt        what a device needs to run it, read from the
#                               stripped game with readelf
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
    echo "package: $build is not a handheld build (-DQUILLOMERE_PLATFORM=handheld)" >&2
    exit 1
fi
cmake --build "$build" --target quillomere -j"$(nproc)" > /dev/null

bash "$repo/tools/need_packages.sh" "the console package (zip)" zip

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

# What the device needs, from the game itself: its CPU and float ABI, the
# kernel its C library was built for, the newest C-library symbol version it
# calls and every shared library by soname.
readelf=arm-linux-gnueabi-readelf
command -v "$readelf" > /dev/null || readelf=readelf
game=$dir/quillomere
cpu=$("$readelf" -A "$game" | sed -n 's/^ *Tag_CPU_arch: //p')
float_abi=soft
[[ $("$readelf" -h "$game") == *"hard-float ABI"* ]] && float_abi=hard
kernel=$("$readelf" -n "$game" | sed -n 's/.*OS: Linux, ABI: //p')
glibc=$("$readelf" -V "$game" | { grep -o 'GLIBC_[0-9.]*' || true; } | sort -uV | tail -1)
needed=$("$readelf" -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
{
    echo "Quillomere for the handheld: what a device needs to run it"
    echo "(read from the game with readelf by tools/package.sh)"
    echo
    echo "CPU:              ARM, ${cpu:-unknown} or later, ${float_abi}-float calling convention (EABI)"
    echo "Kernel:           Linux ${kernel:-unknown} or later"
    if [ -z "$needed" ]; then
        echo "C library:        none: the game is one static program"
        echo "Shared libraries: none"
    else
        echo "C library:        glibc with symbol versions up to ${glibc:-none}"
        echo "Shared libraries: ${needed% }"
        # glibc opens libgcc_s by itself when a thread ends; readelf cannot see it.
        if [[ $("$readelf" --dyn-syms -W "$game") == *" pthread_create@"* ]]; then
            echo "                  libgcc_s.so.1 (glibc loads it when a thread ends)"
        fi
    fi
    fp=$("$readelf" -A "$game" | sed -n 's/^ *Tag_FP_arch: //p')
    if [ -n "$fp" ]; then
        echo
        echo "The file's attributes also name $fp floating point: libjpeg-turbo's NEON"
        echo "routines are linked in and run only where the kernel reports NEON."
        echo "The game itself loads only BMP and PNG files."
    fi
} > "$dir/NEEDS.txt"

cp -r "$repo/Media" "$dir/Media"
# The licences travel with the game: MIT for the program, CC BY 4.0 for Media/.
cp "$repo/LICENSE" "$repo/LICENSE-data" "$dir/"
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
sed -n '4,$p' "$dir/NEEDS.txt" | sed 's/^/package: /'
echo "package: $dir: the game $(($(stat -c %s "$game") / 1024)) KiB, the folder $(du -sk "$dir" | cut -f1) KiB"
echo "package: $out/quillomere.zip: $(($(stat -c %s "$out/quillomere.zip") / 1024)) KiB"
