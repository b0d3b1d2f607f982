#!/bin/bash
# Lints a built .deb of the game as a distribution would:
#
#   tools/check_package.sh PACKAGE.deb
#
# lintian (no error and no warning allowed; informational tags are shown),
# desktop-file-validate on the menu entry and appstreamcli validate on the
# metainfo, both taken from the package itself. Exit 1 when any of them
# objects. tools/build.sh package runs it on what it makes.
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

echo "== lintian"
# Lintian warns when run as root but works; that line is not about the package.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2> "$work/lintian.err" ||
    status=1
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true

dpkg-deb -x "$deb" "$work/root"
echo "== desktop-file-validate"
for entry in "$work"/root/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || status=1
done
echo "== appstreamcli validate"
# Offline: the screenshot and home page addresses are not fetched.
for info in "$work"/root/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net --pedantic "$info" || status=1
done
[ $status -eq 0 ] && echo "package checks: no error, no warning"
exit $status
