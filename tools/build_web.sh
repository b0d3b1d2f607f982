#!/bin/bash
# The browser build, run as `tools/build.sh web`: installs Debian's
# emscripten (and cmake, make) when missing, builds into build-web/ and
# writes the static site to build-web/site/ (index.html, the .js, the .wasm
# and the packed Media/). Any static web server can host that folder.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

packages=(emscripten cmake make)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

# Emscripten's JavaScript steps need Debian's node modules (acorn), also
# when another node comes first on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
werror=OFF
[ "${CI:-}" = true ] && werror=ON
log=$(mktemp)
trap 'rm -f "$log"' EXIT
emcmake cmake -S . -B build-web -DQUILLOMERE_PLATFORM=browser -DCMAKE_BUILD_TYPE=Release \
    -DQUILLOMERE_WERROR=$werror \
    > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-web -j2 >> "$log" 2>&1 || { tail -60 "$log"; exit 1; }

cat <<EOT
The browser version is in build-web/site/. To play it on this machine:
    python3 -m http.server -d build-web/site -b 127.0.0.1
then open http://127.0.0.1:8000/ in a browser.
EOT
