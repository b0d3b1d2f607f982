#!/bin/bash
# Installs what is missing, builds into build/, then plays or tests.
#
#   tools/build.sh play    build and start the game (from the repository root,
#                          so Media/ and volume.setting are found there)
#   tools/build.sh test    build and run every test (what CI runs)
#   tools/build.sh sanitize  build into build-asan with AddressSanitizer and
#                          UndefinedBehaviorSanitizer and run every test there
#   tools/build.sh build   just install and build
#
# Debian 12 / Ubuntu: packages come from apt-get, through sudo when not root.
set -euo pipefail
mode=${1:-build}
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

packages=(build-essential cmake pkg-config libsdl-image1.2-dev libsdl-mixer1.2-dev)
if [ "$mode" = test ] || [ "$mode" = sanitize ]; then
    packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick vorbis-tools)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
# The maintained SDL 1.2 (sdl12-compat) where the distribution has it, the
# classic one elsewhere; either builds the game.
if ! dpkg-query -W -f='${Status}' libsdl1.2-compat-dev 2>/dev/null | grep -q 'ok installed' &&
   ! dpkg-query -W -f='${Status}' libsdl1.2-dev 2>/dev/null | grep -q 'ok installed'; then
    missing+=(libsdl1.2-compat-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    if [[ " ${missing[*]} " == *" libsdl1.2-compat-dev "* ]] &&
       ! apt-cache show libsdl1.2-compat-dev >/dev/null 2>&1; then
        missing=("${missing[@]/libsdl1.2-compat-dev/libsdl1.2-dev}")
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

werror=OFF
[ "${CI:-}" = true ] && werror=ON
dir=build
options=()
if [ "$mode" = sanitize ]; then
    dir=build-asan
    options=(-DQUILLOMERE_SANITIZE=ON -DQUILLOMERE_BENCH=OFF)
    # The game keeps its font, music and last boxes to the end of the process
    # on purpose, so leaks are not reported; everything else stops the run.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The ARM comparison checks the cross build, which is not instrumented;
    # the plain test run has already made it.
    export QUILLOMERE_SKIP_ARM=1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B "$dir" -DQUILLOMERE_WERROR=$werror "${options[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$dir" -j"$(nproc)" >> "$log" 2>&1 || { tail -60 "$log"; exit 1; }

rm -f "$log"
case "$mode" in
play) exec build/quillomere ;;
test | sanitize) cd "$dir" && ctest --output-on-failure -j"$(nproc)" ;;
build) ;;
*) echo "usage: tools/build.sh play|test|sanitize|build" >&2; exit 2 ;;
esac
