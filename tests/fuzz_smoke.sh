#!/bin/bash
# A short fuzzing smoke for CI: each libFuzzer harness (settings, replay
# scripts, levels) for 15 seconds from its seeds, 60 seconds at most for the
# three, after building them into build-fuzz with clang. A crash, a hang or a
# broken invariant fails it; the input is left in build-fuzz/crashes/.
#
#   bash tests/fuzz_smoke.sh          (from anywhere; CI calls it on its own)
#
# Without clang++ it prints SKIPPED and passes (with QUILLOMERE_NO_SKIPS=1, as
# in CI, it fails). It is not a CTest test: it builds and fuzzes for a minute
# or two and runs once per CI run, not once per suite.
set -euo pipefail
if ! command -v clang++ > /dev/null; then
    echo "SKIPPED: no clang++ for the libFuzzer harnesses"
    # CI installs clang first; there a skipped smoke is a failure.
    [ "${QUILLOMERE_NO_SKIPS:-}" = 1 ] && exit 1
    exit 0
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

# Build first (tools/fuzz.sh finds it done), so that only fuzzing is timed.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
harnesses=(fuzz_settings fuzz_replay_script fuzz_level)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLOMERE_FUZZ=ON -DQUILLOMERE_TESTS=OFF \
    -DQUILLOMERE_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-fuzz -j2 --target "${harnesses[@]}" >> "$log" 2>&1 || { tail -40 "$log"; exit 1; }

status=0
timeout 60 bash tools/fuzz.sh 15 "${harnesses[@]}" || status=$?
if [ $status -eq 124 ]; then
    echo "fuzz smoke: the three harnesses took more than 60 s"
    exit 1
fi
[ $status -eq 0 ] || exit $status
echo "fuzz smoke: ${#harnesses[@]} harnesses, no findings"
