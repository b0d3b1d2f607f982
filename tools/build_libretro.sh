#!/bin/bash
# The libretro core, run as `tools/build.sh libretro`: installs what it needs
# from Debian when missing (the compiler, CMake, SDL 1.2's headers, the Ogg
# decoder, stb_image), builds into build-libretro/ and writes the core and
# its description for a front end:
#
#   build-libretro/quillomere_libretro.so     the core, the game's data inside
#   build-libretro/quillomere_libretro.info   what a front end lists about it
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

bash tools/need_packages.sh "the libretro core (compiler, CMake, SDL 1.2 headers, Vorbis, stb)" \
    g++ make cmake pkg-config "libsdl1.2-compat-dev|libsdl1.2-dev" libsdl-image1.2-dev \
    libsdl-mixer1.2-dev libvorbis-dev libstb-dev

werror=OFF
[ "${CI:-}" = true ] && werror=ON
mkdir -p build-logs
log=build-logs/build-libretro.log
start=$(date +%s)
echo "building the libretro core into build-libretro/ (output in $log)..."
cmake -S . -B build-libretro -DQUILLOMERE_PLATFORM=libretro -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLOMERE_WERROR=$werror > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-libretro -j"$(nproc)" >> "$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
echo "built in $(( $(date +%s) - start )) s: build-libretro/quillomere_libretro.so and .info"
