#!/bin/bash
# Lighthouse 12.2.3 (npm, pinned; installed into build-lighthouse/ when
# missing) with Debian's Chromium against build-web/site (tools/build.sh web),
# served on 127.0.0.1 two ways: as a plain static server gives it
# (python3 -m http.server, as the README says; nothing compressed) and by a
# server that gzips text and wasm (bench/compressing_server.py). Runs the
# mobile defaults and the desktop preset on each and prints the scores and
# the main figures; the JSON reports stay in build-lighthouse/.
#
#   bash bench/lighthouse.sh        (from anywhere; about 3 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/need_packages.sh "the Lighthouse run (Chromium)" chromium
# npm from Debian (package npm) or with the node already installed.
command -v npm > /dev/null || bash tools/need_packages.sh "the Lighthouse run (npm)" npm
[ -f build-web/site/index.html ] || { echo "lighthouse: run tools/build.sh web first" >&2; exit 1; }
out=build-lighthouse
lighthouse=$out/node_modules/.bin/lighthouse
if [ ! -x "$lighthouse" ] || ! "$lighthouse" --version | grep -qx 12.2.3; then
    npm install --prefix "$out" --no-audit --no-fund --loglevel=error lighthouse@12.2.3
fi

# A free port for each server, chosen by the kernel.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
plain_port=$(free_port)
python3 -m http.server -d build-web/site -b 127.0.0.1 "$plain_port" > /dev/null 2>&1 &
plain_pid=$!
gzip_port=$(free_port)
python3 bench/compressing_server.py build-web/site "$gzip_port" &
gzip_pid=$!
trap 'kill "$plain_pid" "$gzip_pid" 2> /dev/null || true' EXIT
sleep 1

for server in plain:$plain_port compressing:$gzip_port; do
    for preset in mobile desktop; do
        name=${server%%:*}-$preset
        flags=()
        [ "$preset" = desktop ] && flags=(--preset=desktop)
        CHROME_PATH=/usr/bin/chromium "$lighthouse" "http://127.0.0.1:${server##*:}/" --quiet \
            --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
            --only-categories=performance,accessibility,best-practices,seo \
            --output=json --output-path="$out/$name.json" "${flags[@]}"
        python3 - "$out/$name.json" "$name" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
scores = {k: round(v["score"] * 100) for k, v in report["categories"].items()}
audits = report["audits"]
figures = {name: audits[key]["displayValue"] for name, key in (
    ("FCP", "first-contentful-paint"), ("LCP", "largest-contentful-paint"),
    ("TBT", "total-blocking-time"), ("CLS", "cumulative-layout-shift"),
    ("SI", "speed-index"), ("bytes", "total-byte-weight"))}
print("%-20s %s  %s" % (sys.argv[2], "  ".join("%s %d" % kv for kv in scores.items()),
                        "  ".join("%s %s" % kv for kv in figures.items())))
PY
    done
done
