#!/bin/bash
# The .deb as a player gets it: tools/build.sh package makes and lints it (no
# lintian error or warning, the menu entry and metainfo valid), then it is
# installed into a throwaway root with dpkg, checked, removed and purged, and
# the root must be as it was before, dpkg's own records aside.
#
#   bash tests/package.sh BUILD_DIR   (from the repo root; BUILD_DIR unused:
#                                      the package has its own build-deb/)
set -u
repo=$(pwd)
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

started=$(date +%s)
bash tools/build.sh package > "$work/package.log" 2>&1 || {
    cat "$work/package.log"
    echo "FAIL: tools/build.sh package"
    exit 1
}
deb=$(ls "$repo"/build-deb/package/quillomere_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes," \
    "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

# A root with an empty dpkg database. dpkg needs to be root for the owners
# of what it unpacks; fakeroot stands in elsewhere.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
dpkg_root() {
    "${as_root[@]}" dpkg --root="$root" --force-not-root --force-depends \
        --log=/dev/null "$@"
}
# Everything in the root but dpkg's own records, with type and mode.
snapshot() {
    (cd "$root" && find . -path ./var/lib/dpkg -prune -o -printf '%y %m %p\n' | sort)
}
snapshot > "$work/before.txt"

dpkg_root -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
dpkg_root -s quillomere 2>/dev/null | grep -q '^Status: install ok installed' ||
    fail "not installed"
for path in usr/games/quillomere usr/share/games/quillomere/Media/level13.bmp \
    "usr/share/games/quillomere/Media/Ethereal Winds.ogg" \
    usr/share/applications/net.quillomere.Quillomere.desktop \
    usr/share/metainfo/net.quillomere.Quillomere.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/quillomere.png \
    usr/share/icons/hicolor/256x256/apps/quillomere.png \
    usr/share/man/man6/quillomere.6.gz usr/share/doc/quillomere/copyright; do
    [ -f "$root/$path" ] || fail "$path not installed"
done
[ -x "$root/usr/games/quillomere" ] || fail "the game is not executable"
# The installed game runs with the system's libraries.
version=$("$root/usr/games/quillomere" --version 2>&1) || fail "installed --version: $version"
[ "$version" = "quillomere $(dpkg-deb -f "$deb" Version)" ] ||
    fail "--version says '$version', the package $(dpkg-deb -f "$deb" Version)"
# The menu entry starts what was installed, by the path it was installed at.
grep -qx 'Exec=/usr/games/quillomere' \
    "$root/usr/share/applications/net.quillomere.Quillomere.desktop" || fail "Exec line"
# Every icon is the size its folder names.
for icon in "$root"/usr/share/icons/hicolor/*/apps/quillomere.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$size" = "$folder" ] || fail "icon in $folder is $size"
done

dpkg_root -r quillomere > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
[ ! -e "$root/usr/games/quillomere" ] || fail "the game is left after removal"
dpkg_root -P quillomere > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P"; }
dpkg_root -s quillomere > /dev/null 2>&1 && fail "still known to dpkg after purge"
snapshot > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" > "$work/left.txt" ||
    fail "install, remove and purge changed the root: $(head -5 "$work/left.txt")"

echo "package test took $(($(date +%s) - started)) s"
if [ $failures -eq 0 ]; then echo "package: all checks passed"; else exit 1; fi
