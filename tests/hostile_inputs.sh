#!/bin/bash
# Bad data and bad luck, case by case, against the replay runner (which runs
# the game's real start-up, frame passes and shutdown): no crash, no sanitizer
# report, the stored volume never lost, one clear line where a person needs
# to know something.
#
#   bash tests/hostile_inputs.sh BUILD_DIR [--headers]     (from the repo root)
#
# --headers runs only the image headers whose sizes near 2^31 wrap round
# where long has 32 bits; the ARM check runs them on the console's replay
# runner, with HOSTILE_RUNNER naming what runs it ("qemu-arm -cpu arm926 ...").
set -u
build=$(cd "$1" && pwd)
only_headers=${2:-}
repo=$(pwd)
# shellcheck disable=SC2206
replay=(${HOSTILE_RUNNER:-} "$build/quillomere-replay")
root=$(mktemp -d)
cleanup() { mountpoint -q "$root/full" 2>/dev/null && umount "$root/full"; rm -rf "$root"; }
trap cleanup EXIT
failures=0
cases=0
failed_case=""
fail() {
    echo "FAIL [$case]: $*"
    [ "$failed_case" = "$case" ] || failures=$((failures + 1))
    failed_case=$case
}

# A fresh working directory with a private copy of Media/.
fresh() {
    case=$1
    cases=$((cases + 1))
    work="$root/case$cases"
    mkdir -p "$work" && cp -r "$repo/Media" "$work/Media" && cd "$work" || exit 1
    printf '20 down 6\n300 down 12\n340 up 12\n600 up 6\n' > walk.txt
}
# Runs the replay runner; it must exit 0 and say nothing but warning lines.
run() {
    "${replay[@]}" "$@" > out.txt 2> err.txt
    local status=$?
    [ $status -eq 0 ] || { fail "exit status $status"; tail -5 err.txt; }
    # libpng names what it found wrong in a broken sheet on its own line.
    if grep -v -e '^quillomere: cannot load ' -e '^quillomere: cannot save ' -e '^libpng ' err.txt |
        grep -q .; then
        fail "unexpected output: $(grep -v -e '^quillomere: cannot load ' -e '^quillomere: cannot save ' err.txt | head -3)"
    fi
}
expect_warning() {
    [ "$(grep -c "^quillomere: cannot load $1: " err.txt)" -eq 1 ] || fail "no single line naming $1"
}
make_bmp() { convert -size "$2" xc:black -fill white -draw "$3" "${@:4}" "$1"; }

# Header fields of a real level, one at a time, near 2^31.
patch32() { printf "$(printf '\\x%02x' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)))" |
    dd of="$1" bs=1 seek="$3" conv=notrunc 2> /dev/null; }
# Refused by the game's own check, for its own reason: past it, the image
# loader of the day decides.
for field in "info size:14:0x7FFFFFFA:the BMP's pixels lie outside the file" \
    "data offset:10:0x7FFFFFF0:the BMP's pixels lie outside the file" \
    "width:18:0x7FFFFFFF:the image is too large" \
    "height, the most negative:22:0x80000000:the image has no pixels"; do
    IFS=: read -r name at value reason <<< "$field"
    fresh "level whose $name is near 2^31"
    patch32 Media/level1.bmp $((value)) "$at"
    run walk.txt
    [ "$(grep -c "^quillomere: cannot load Media/level1.bmp: $reason\$" err.txt)" -eq 1 ] ||
        fail "not refused as '$reason': $(cat err.txt)"
done
if [ "$only_headers" = --headers ]; then
    echo "hostile headers: $((cases - failures)) passed, $failures failed"
    [ $failures -eq 0 ]
    exit
fi

fresh "no Media directory"
rm -rf Media
run walk.txt
for f in Media/fontimage.png "Media/Ethereal Winds.ogg" Media/level1.bmp; do expect_warning "$f"; done

for f in fontimage.png "Ethereal Winds.ogg"; do
    fresh "missing $f"
    rm "Media/$f"
    run walk.txt --trace trace.csv
    expect_warning "Media/$f"
done

fresh "every level missing"
rm Media/level*.bmp
# Nothing is solid: the body rolls along the bottom edge through every screen.
printf '0 down 6\n60000 up 6\n' > right.txt
run right.txt --trace trace.csv
for n in $(seq 13); do expect_warning "Media/level$n.bmp"; done
[ "$(tail -1 trace.csv | cut -d, -f2)" = "13" ] || fail "screen 13 not reached on empty screens"

for f in fontimage.png "Ethereal Winds.ogg" level1.bmp; do
    fresh "zero-byte $f"
    : > "Media/$f"
    run walk.txt
    expect_warning "Media/$f"
    fresh "truncated $f"
    head -c 100 "$repo/Media/$f" > "Media/$f"
    run walk.txt
    expect_warning "Media/$f"
done

fresh "level of 1x1"
convert -size 1x1 xc:white BMP3:Media/level1.bmp
run walk.txt --trace trace.csv
[ "$(tail -1 trace.csv | cut -d, -f10)" = "1" ] || fail "a 1x1 solid bitmap makes one box"

fresh "level of 4000x4000"
convert -size 4000x4000 xc:black -fill white -draw 'rectangle 0,200 3999,3999' BMP3:Media/level1.bmp
run walk.txt --trace trace.csv

# (16-bit bitmaps are covered by the box table's own tests: no tool here writes one.)
for depth in 1 4 8 24 32; do
    fresh "level of $depth bits per pixel"
    case $depth in
    1) convert -size 320x240 xc:black -fill white -draw 'rectangle 0,200 319,239' -monochrome BMP3:Media/level1.bmp ;;
    4) convert -size 320x240 xc:black -fill white -draw 'rectangle 0,200 319,239' -colors 16 -type Palette BMP3:Media/level1.bmp ;;
    8) convert -size 320x240 xc:black -fill white -draw 'rectangle 0,200 319,239' -type Palette BMP3:Media/level1.bmp ;;
    24) convert -size 320x240 xc:black -fill white -draw 'rectangle 0,200 319,239' -type TrueColor BMP3:Media/level1.bmp ;;
    # Empty means a raw 0, so black must be transparent black here.
    32) convert -size 320x240 xc:black -fill white -draw 'rectangle 0,200 319,239' -alpha copy BMP:Media/level1.bmp ;;
    esac
    run walk.txt --trace trace.csv
    # The body falls onto the floor at row 200 and rests there.
    y=$(tail -1 trace.csv | cut -d, -f4)
    awk "BEGIN { exit !($y > 184 && $y <= 185.5) }" || fail "body at y $y, not resting on the floor"
done

fresh "all solid: the body starts inside a box"
convert -size 320x240 xc:white BMP3:Media/level1.bmp
run walk.txt --trace trace.csv
[ "$(tail -1 trace.csv | cut -d, -f10)" -ge 1 ] || fail "no boxes"

fresh "every button number"
for b in $(seq 0 255); do echo "16 down $b"; echo "100 up $b"; done > buttons.txt
# 9 is SELECT: the run ends after the first pass.
run buttons.txt --trace trace.csv
[ "$(wc -l < trace.csv)" -eq 2 ] || fail "SELECT among the buttons must end the run"

fresh "quit in the first pass"
echo "0 quit" > quit.txt
run quit.txt --trace trace.csv
[ "$(wc -l < trace.csv)" -eq 2 ] || fail "quit in the first pass must end the run"

fresh "thousands of events in one pass"
# SDL's queue holds 128 events; a replay loses none of them, the last included.
{ for i in $(seq 2500); do echo "16 down 4"; echo "16 up 4"; done; echo "16 down 6"; } > many.txt
run many.txt --trace trace.csv --until-ms 16
[ "$(sed -n 2p trace.csv | cut -d, -f11 | cut -c5,7)" = "02" ] ||
    fail "the events after the queue's 128 were lost: keys $(sed -n 2p trace.csv | cut -d, -f11)"

fresh "frames of 0 ms and of 10 s"
run walk.txt --frame-ms 0,10000,0,16,0 --until-ms 60000 --trace trace.csv
awk -F, 'NR > 1 { for (i = 3; i <= 7; i++) if ($i ~ /nan|inf/) bad = 1 } END { exit bad }' trace.csv ||
    fail "a non-finite value in the trace"

for value in "" "garbage" "nan" "NaN" "inf" "-inf" "infinity" "1e39" "-1e39" "+-3" "\n\n" "." "-" "1e" "1e+" "e5"; do
    fresh "volume.setting holding '$value'"
    printf '%s' "$value" > volume.setting
    run walk.txt --trace trace.csv
    [ "$(tail -1 trace.csv | cut -d, -f9)" = "30" ] || fail "volume $(tail -1 trace.csv | cut -d, -f9), not 30"
    [ "$(cat volume.setting)" = "30" ] || fail "stored '$(cat volume.setting)'"
done
for value in -5 250 3e+38 1e+20 42.5; do
    fresh "volume.setting holding $value"
    printf '%s\n\n' "$value" > volume.setting
    run walk.txt
    [ "$(cat volume.setting)" = "$value" ] || fail "a value outside 0..100 is kept as read: '$(cat volume.setting)'"
done

# The first number is read as formatted input reads it, whatever follows.
while IFS='|' read -r text stored; do
    fresh "volume.setting holding '$text'"
    printf -- "$text" > volume.setting
    run walk.txt
    [ "$(cat volume.setting)" = "$stored" ] || fail "stored '$(cat volume.setting)', not '$stored'"
done <<'TABLE'
  \t\n 7|7
12abc|12
+5|5
-0|-0
0042.50|42.5
1.5e1x|15
.5|0.5
1e-50|0
TABLE

fresh "volume.setting holding 10 MB of digits"
{ printf 1; head -c 10485760 /dev/zero | tr '\0' 0; } > volume.setting
run walk.txt
[ "$(cat volume.setting)" = "30" ] || fail "stored '$(cat volume.setting)'"

fresh "volume.setting is a directory"
mkdir volume.setting
run walk.txt
[ -d volume.setting ] || fail "the directory was replaced"
# A save that cannot be made says so once, naming the file and the reason.
[ "$(grep -c '^quillomere: cannot save volume.setting: Is a directory$' err.txt)" -eq 1 ] ||
    fail "no single line naming the unsaved file: $(cat err.txt)"

fresh "volume.setting is read-only"
printf '42\n\n' > volume.setting
chmod 444 volume.setting
printf '20 down 16\n500 up 16\n' > louder.txt
run louder.txt
stored=$(cat volume.setting)
awk "BEGIN { exit !($stored > 50 && $stored < 60) }" || fail "stored '$stored' after raising 42 for about 0.5 s"

fresh "volume.setting on a full disk"
mkdir full
if mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
    cp -r Media walk.txt full/ 2>/dev/null
    rm -rf full/Media && ln -s "$work/Media" full/Media
    printf '42\n\n' > full/volume.setting
    printf '20 down 16\n500 up 16\n' > full/louder.txt
    dd if=/dev/zero of=full/filler bs=1k count=100 2>/dev/null
    cd full
    run louder.txt
    [ "$(cat volume.setting)" = "42" ] || fail "the stored volume was lost: '$(cat volume.setting)'"
    [ ! -e volume.setting.tmp ] || fail "a temporary file was left behind"
    cd "$work"
    umount full
else
    echo "note [$case]: cannot mount a tmpfs here; case not run"
fi

echo "hostile inputs: $((cases - failures)) passed, $failures failed"
[ $failures -eq 0 ]
