#!/bin/bash
# The browser checks: installs headless Chromium, its WebDriver and Debian's
# Selenium when missing, then plays build-web/site (tools/build.sh web) in
# Chromium against the desktop replay runner of BUILD_DIR (default build/),
# the browser's own SDL calls against the desktop's SDL, and the page on an
# emulated phone (touch, layout, offline, installability).
#
#   bash tests/browser/run.sh [BUILD_DIR]     (from the repository root)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bash tools/need_packages.sh "the browser checks (Chromium, its driver, Selenium)" \
    chromium chromium-driver python3-selenium
[ -f build-web/site/index.html ] || { echo "browser checks: run tools/build.sh web first" >&2; exit 1; }
[ -x "$build/quillomere-replay" ] || { echo "browser checks: no $build/quillomere-replay" >&2; exit 1; }
# Debian's Selenium belongs to Debian's python, whatever python3 is first on PATH.
/usr/bin/python3 tests/browser/test_browser.py "$build"
exec /usr/bin/python3 tests/browser/test_phone.py "$build"
