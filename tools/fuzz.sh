#!/bin/bash
# Builds the libFuzzer harnesses with clang into build-fuzz and runs them.
#
#   tools/fuzz.sh [SECONDS] [NAME...]   each named harness (default: all of
#                                       fuzz_settings fuzz_replay_script fuzz_level)
#                                       for SECONDS (default 60)
#
# Seeds live in tests/fuzz/corpus/<name without fuzz_>/; new inputs found go to
# build-fuzz/corpus/<name>/ and crashes to build-fuzz/crashes/. Turn every
# crash into a regression test before mending it.
set -euo pipefail
seconds=${1:-60}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(fuzz_settings fuzz_replay_script fuzz_level)
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
bash tools/need_packages.sh "the fuzzing (clang)" clang "libclang-rt-dev|libclang-rt-14-dev"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLOMERE_FUZZ=ON -DQUILLOMERE_TESTS=OFF \
    -DQUILLOMERE_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-fuzz -j"$(nproc)" --target "${names[@]}" >> "$log" 2>&1 || { tail -40 "$log"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
mkdir -p build-fuzz/crashes
for name in "${names[@]}"; do
    seeds="tests/fuzz/corpus/${name#fuzz_}"
    found="build-fuzz/corpus/$name"
    mkdir -p "$found"
    echo "== $name for ${seconds}s"
    status=0
    build-fuzz/$name -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/crashes/$name- -print_final_stats=1 "$found" "$seeds" \
        > "$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|==[0-9]+==ERROR|SUMMARY|Done)' "$log" || true
    if [ $status -ne 0 ]; then tail -30 "$log"; echo "$name found a crash: see build-fuzz/crashes/"; exit 1; fi
done
