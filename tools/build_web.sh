#!/bin/bash
# The browser build, run as `tools/build.sh web`: installs Debian's
# emscripten (and cmake, make) when missing, without recommends, builds into
# build-web/ and writes the static site to build-web/site/ (index.html, the
# .js, the .wasm and the packed Media/). Any static web server can host it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

bash tools/need_packages.sh "the browser build (Emscripten, CMake)" emscripten cmake make

# Emscripten's JavaScript steps need Debian's node modules (acorn), also
# when another node comes first on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
werror=OFF
[ "${CI:-}" = true ] && werror=ON
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Optimised for size: every byte is downloaded, and a pass costs a tenth of
# a millisecond either way (docs/benchmarks.md).
emcmake cmake -S . -B build-web -DQUILLOMERE_PLATFORM=browser -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DQUILLOMERE_WERROR=$werror \
    > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-web -j2 >> "$log" 2>&1 || { tail -60 "$log"; exit 1; }

cat <<EOT
The browser version is in build-web/site/. To play it on this machine:
    python3 -m http.server -d build-web/site -b 127.0.0.1
then open http://127.0.0.1:8000/ in a browser.
EOT
