#!/bin/bash
# The console package as it reaches an SD card: tools/package.sh run on the
# ARM build, its zip unpacked, and in it the launcher, the game (one static
# ARMv5TE soft-float program, as tests/arm_trace.sh runs it), every data file,
# and a NEEDS.txt that says what the game is.
#
#   bash tests/console_package.sh BUILD_DIR          (from the repo root)
#
# Like tests/arm_trace.sh it needs the ARM build (build-armel, or
# $QUILLOMERE_ARMEL_BUILD) that tools/cross_armel.sh makes, and says SKIPPED
# and is skipped without it (fails under QUILLOMERE_NO_SKIPS=1, as in CI).
set -u
. tests/lib/arm_build.sh
arm_build_needs arm-linux-gnueabi-readelf unzip
grep -q '^QUILLOMERE_STATIC_SDL:BOOL=ON' "$armel/CMakeCache.txt" ||
    skip "$armel is not the package's static build ($arm_setup)"


# tests/arm_trace.sh builds in the same folder: one at a time.
if ! (flock 9 && bash tools/package.sh "$armel") 9> "$armel/.arm_trace.lock" > "$work/package.log" 2>&1; then
    tail -20 "$work/package.log"
    echo "FAIL: tools/package.sh"
    exit 1
fi
unzip -q "$armel/package/quillomere.zip" -d "$work/card" || fail "the zip does not unpack"
card=$work/card/quillomere

for file in quillomere quillomere.gpe; do
    [ -x "$card/$file" ] || fail "$file is not executable on the card"
done
for file in fontimage.png "Ethereal Winds.ogg" $(seq -f 'level%g.bmp' 1 13); do
    cmp -s "$card/Media/$file" "$repo/Media/$file" || fail "Media/$file is missing or differs on the card"
done
grep -q "^MIT License" "$card/LICENSE" || fail "the card has no MIT licence (LICENSE)"
grep -q "Attribution 4.0 International" "$card/LICENSE-data" || fail "the card has no data licence (LICENSE-data)"
sh -n "$card/quillomere.gpe" || fail "the launcher is not a valid shell script"
grep -q '^cd "$(dirname "$0")"' "$card/quillomere.gpe" || fail "the launcher does not change to its folder"

# The game on the card: the ARM build's, stripped, static, for ARMv5TE and
# soft float; NEEDS.txt says the same.
elf=$(arm-linux-gnueabi-readelf -h -l -A -S "$card/quillomere" 2>&1)
[[ $elf == *"Tag_CPU_arch: v5TE"* ]] || fail "the game is not for ARMv5TE"
[[ $elf == *"soft-float ABI"* ]] || fail "the game is not soft-float"
[[ $elf == *"INTERP"* ]] && fail "the game is not static: it asks for a program loader"
[[ $elf == *".debug_info"* ]] && fail "the game on the card is not stripped"
# What the game needs fits in 2,000,000 bytes; a library that brings along
# what the game never uses (image or sound codecs, stream and locale code)
# shows here first. bench/console_cost.sh splits the size by library.
size=$(stat -c %s "$card/quillomere")
[ "$size" -le 2000000 ] || fail "the game is $size bytes, over 2,000,000"
needs=$(cat "$card/NEEDS.txt" 2> /dev/null)
for line in "CPU: *ARM, v5TE or later, soft-float" "Kernel: *Linux [0-9.]* or later" \
    "C library: *none" "Shared libraries: *none"; do
    grep -q "^$line" <<< "$needs" || fail "NEEDS.txt lacks '$line'"
done

[ "$failures" -eq 0 ] && echo "console_package: the game $(($(stat -c %s "$card/quillomere") / 1024)) KiB," \
    "zip $(($(stat -c %s "$armel/package/quillomere.zip") / 1024)) KiB"
[ "$failures" -eq 0 ]
