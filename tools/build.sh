#!/bin/bash
# Installs what is missing, builds into build/, then plays or tests.
#
#   tools/build.sh play    build and start the game (from the repository root,
#                          so Media/ and volume.setting are found there)
#   tools/build.sh test    build and run every test (what CI runs)
#   tools/build.sh build   just install and build
#
# Debian 12 / Ubuntu: packages come from apt-get, through sudo when not root.
set -euo pipefail
mode=${1:-build}
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

packages=(build-essential cmake pkg-config libsdl-image1.2-dev libsdl-mixer1.2-dev)
if [ "$mode" = test ]; then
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
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B build -DQUILLOMERE_WERROR=$werror > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build -j"$(nproc)" >> "$log" 2>&1 || { tail -60 "$log"; exit 1; }

rm -f "$log"
case "$mode" in
play) exec build/quillomere ;;
test) cd build && ctest --output-on-failure -j"$(nproc)" ;;
build) ;;
*) echo "usage: tools/build.sh play|test|build" >&2; exit 2 ;;
esac
