#!/bin/bash
# The console's integer Vorbis decoder (Tremor, which its SDL_mixer is built
# on) gives the music the desktop's floating-point decoder gives: the track
# decoded by each to 16-bit samples, Tremor's on the console's core under
# qemu-arm, must have the same length, differ by at most one step anywhere
# and keep the difference 70 dB under the music.
#
#   bash tests/arm_music.sh BUILD_DIR          (from the repo root)
#
# Like tests/arm_trace.sh it needs the ARM build that tools/cross_armel.sh
# makes, and says SKIPPED and is skipped without it (fails under
# QUILLOMERE_NO_SKIPS=1, as in CI). oggdec (vorbis-tools) is the float decoder.
set -u
. tests/lib/arm_build.sh
arm_build_needs qemu-arm arm-linux-gnueabi-gcc oggdec python3
[ -f "$prefix/usr/include/tremor/ivorbisfile.h" ] ||
    skip "the ARM tree has no Tremor (run tools/cross_armel.sh again)"
track="$repo/Media/Ethereal Winds.ogg"

# The game's own link: Tremor in, the float decoder out.
map=$armel/quillomere.map
if [ -f "$map" ]; then
    grep -q 'libvorbisidec\.a(' "$map" || fail "the ARM game does not link Tremor"
    grep -q 'libvorbis\.a(' "$map" && fail "the ARM game links the floating-point Vorbis decoder"
fi

arm-linux-gnueabi-gcc -O2 -mfloat-abi=soft --sysroot="$prefix" -static \
    tests/lib/decode_tremor.c -o "$work/decode_tremor" -lvorbisidec -logg 2> "$work/cc.log" ||
    { cat "$work/cc.log"; echo "FAIL: the Tremor decoder does not build"; exit 1; }
qemu-arm -cpu "${QUILLOMERE_ARM_CPU:-arm926}" "$work/decode_tremor" "$track" "$work/tremor.raw" ||
    fail "Tremor cannot decode the track"
oggdec -Q -R -b 16 -e 0 -s 1 -o "$work/float.raw" "$track" || fail "oggdec cannot decode the track"
[ "$failures" -eq 0 ] || exit 1

python3 - "$work/float.raw" "$work/tremor.raw" << 'PY' || fail "Tremor's music is not the float decoder's"
import array, math, sys
float_samples, tremor_samples = (array.array('h', open(path, 'rb').read()) for path in sys.argv[1:3])
if len(float_samples) != len(tremor_samples):
    sys.exit('%d samples against %d' % (len(tremor_samples), len(float_samples)))
errors = [a - b for a, b in zip(float_samples, tremor_samples)]
worst = max(abs(e) for e in errors)
noise = sum(e * e for e in errors)
snr = 10 * math.log10(sum(a * a for a in float_samples) / noise) if noise else math.inf
print('arm_music: %d samples, at most %d step apart, SNR %.1f dB' % (len(errors), worst, snr))
if worst > 1 or snr < 70:
    sys.exit('too far apart')
PY
[ "$failures" -eq 0 ]
