#!/bin/bash
# The libretro core as a front end sees it. Our own front end
# (tests/libretro/front_end.cpp) loads the core with dlopen and checks its
# description, pictures, sound and save states, and plays a minute of
# RetroPad input (tests/libretro/play.txt) through it; the desktop replay
# runner then plays the same button events at 16, 17, 17 ms a pass (the
# core's clock) and must write the core's trace byte for byte, the same
# pictures and the same volume.setting. The core must export the libretro API
# and nothing else, and need no SDL library.
#
#   bash tests/libretro_core.sh BUILD_DIR        (from the repo root)
#
# BUILD_DIR is the desktop build (the front end and the replay runner). The
# core is build-libretro (or $QUILLOMERE_LIBRETRO_BUILD), made by
# tools/build.sh libretro; where it is missing the check says SKIPPED and is
# skipped (with QUILLOMERE_NO_SKIPS=1, as in CI, it fails). It installs
# nothing, but it brings the core up to date with the code first.
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
core_build=${QUILLOMERE_LIBRETRO_BUILD:-$repo/build-libretro}
if [ ! -f "$core_build/CMakeCache.txt" ]; then
    echo "SKIPPED: no libretro core in $core_build (tools/build.sh libretro makes it)"
    [ "${QUILLOMERE_NO_SKIPS:-}" = 1 ] && exit 1
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Several test runs may share one core build: one builds at a time.
if ! (flock 9 && cmake --build "$core_build" -j2) 9> "$core_build/.libretro_core.lock" \
    > "$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    echo "FAIL: the libretro core does not build"
    exit 1
fi
core=$core_build/quillomere_libretro.so

# Only the libretro API leaves the core: with SDL's names exported, a front
# end that links SDL 2 would have its calls land in ours, or ours in its.
exported=$(nm -D --defined-only "$core" | awk '{ print $3 }' | grep -v '^retro_')
[ -z "$exported" ] || fail "the core exports more than the libretro API: $(echo $exported | head -c 200)"
needed=$(readelf -d "$core" | grep NEEDED | grep -i 'sdl' || true)
[ -z "$needed" ] || fail "the core needs an SDL library: $needed"
grep -q '^supports_no_game = "true"$' "$core_build/quillomere_libretro.info" ||
    fail "the info file does not say the core starts with no content"

"$build/libretro_front_end" "$core" "$repo/Media" "$repo/tests/libretro/play.txt" "$work" ||
    fail "the front end's checks (above)"

# The same button events through the replay runner, at the core's clock.
mkdir "$work/replay"
ln -s "$repo/Media" "$work/replay/Media"
shots=()
for pass in 1 60 1200 2400; do shots+=(--shot "$(( pass * 1000 / 60 )):$work/replay/pass_$pass.bmp"); done
(cd "$work/replay" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/quillomere-replay" \
    "$work/replay.txt" --frame-ms 16,17,17 --until-ms 60000 --trace "$work/replay_trace.csv" \
    "${shots[@]}") || fail "the replay runner failed"
if ! cmp -s "$work/replay_trace.csv" "$work/core_trace.csv"; then
    fail "the core's trace is not the replay runner's; first difference:"
    diff "$work/replay_trace.csv" "$work/core_trace.csv" | head -6
fi
rows=$(($(wc -l < "$work/core_trace.csv") - 1))
[ "$rows" -eq 3600 ] || fail "the core's trace has $rows passes, not 3600"
for pass in 1 60 1200 2400; do
    differ=$(compare -metric AE "$work/replay/pass_$pass.bmp" "$work/pass_$pass.ppm" null: 2>&1)
    [ "$differ" = 0 ] || fail "pass $pass: the core's picture differs from the runner's in $differ pixels"
done
cmp -s "$work/replay/volume.setting" "$work/play/volume.setting" ||
    fail "the core stored the volume as '$(cat "$work/play/volume.setting" 2>/dev/null)', the runner as '$(cat "$work/replay/volume.setting")'"

[ $failures -eq 0 ] && echo "libretro core: the runner's trace over $rows passes, its pictures and volume; sound and states hold"
exit $((failures > 0))
