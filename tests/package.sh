#!/bin/bash
# The .deb as a player gets it: tools/build.sh package makes and lints it (no
# lintian error or warning, the menu entry and metainfo valid), then it is
# installed into a throwaway root with dpkg, checked, removed and purged, and
# the root must be as it was before, dpkg's own records aside. While it is
# installed, the installed game is played under Xvfb as a player would: from
# an unrelated folder that holds an empty Media/, with HOME in the test's
# folder; it must show the first screen with its story, keep the changed
# volume in ~/.config/quillomere/ and write nothing where it was started.
#
#   bash tests/package.sh BUILD_DIR   (from the repo root; the package has its
#                                      own build-deb/, BUILD_DIR gives the
#                                      replay runner for the reference picture)
set -u
repo=$(pwd)
build=$(cd "${1:-build}" && pwd)
. tests/lib/xvfb.sh
work=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
    stop_xvfb
    rm -rf "$work"
}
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
# The copyright file names both licences, each with its text: MIT (Expat) for
# the program, CC BY 4.0 for the data.
copyright=$root/usr/share/doc/quillomere/copyright
for line in "^Files: \\*$" "^License: Expat$" "^License: CC-BY-4.0$" \
    "^ Permission is hereby granted" "^ Creative Commons Attribution 4.0 International Public License$"; do
    grep -q "$line" "$copyright" || fail "the copyright file lacks '$line'"
done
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

# The installed game, played. Its first screen as the replay runner draws it
# is the reference for the text rows (credit, exit hint, story).
play_installed() {
    local home=$work/home elsewhere=$work/elsewhere window stored
    # Started where a Media/ folder of the player's own sits (a menu starts
    # programs in the home folder): the installed game still plays its own.
    mkdir -p "$home" "$elsewhere/Media"
    (cd "$work" && ln -s "$repo/Media" Media && : > idle.txt &&
        "$build/quillomere-replay" idle.txt --until-ms 100 --shot 50:reference.bmp > /dev/null 2>&1 &&
        rm Media) || { fail "no reference picture from $build/quillomere-replay"; return; }
    start_xvfb 1024x768 || { failures=$((failures + 1)); return; }
    (cd "$elsewhere" && exec env -u SDL_VIDEODRIVER -u XDG_CONFIG_HOME HOME="$home" \
        SDL_AUDIODRIVER=dummy "$root/usr/games/quillomere" 2> "$work/game.err") &
    game_pid=$!
    window=$(game_window --pid "$game_pid")
    [ -n "$window" ] || { fail "the installed game opened no window: $(cat "$work/game.err")"; return; }
    xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
    sleep 1
    import -window "$window" "$work/first.png"
    # Whole pixels three times larger: every third pixel is the game's own.
    convert "$work/first.png" -sample 320x240 "$work/first_small.png"
    differ=$(compare -metric AE -fuzz 10% "$work/first_small.png[320x100+0+0]" \
        "$work/reference.bmp[320x100+0+0]" null: 2>&1)
    [ "${differ%% *}" = 0 ] || fail "the text rows differ from the replay's first screen in $differ pixels"
    xdotool keydown equal; sleep 1; xdotool keyup equal
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
    if kill -0 "$game_pid" 2> /dev/null; then fail "Escape did not end the installed game"; fi
    wait "$game_pid"
    game_pid=""
    stop_xvfb
    stored=$(cat "$home/.config/quillomere/volume.setting" 2> /dev/null)
    # Raised from 30 by about one second of '=' at 30 percent per second; on
    # a loaded machine the hold may come out shorter or longer.
    awk "BEGIN { exit !($stored > 30 && $stored <= 100) }" 2> /dev/null ||
        fail "~/.config/quillomere/volume.setting holds '$stored'"
    [ "$(ls -A "$elsewhere")" = Media ] && [ -z "$(ls -A "$elsewhere/Media")" ] ||
        fail "the game wrote where it was started: $(ls -AR "$elsewhere")"
    [ ! -s "$work/game.err" ] || fail "the installed game complained: $(head -3 "$work/game.err")"
}
play_installed

dpkg_root -r quillomere > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
[ ! -e "$root/usr/games/quillomere" ] || fail "the game is left after removal"
dpkg_root -P quillomere > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P"; }
dpkg_root -s quillomere > /dev/null 2>&1 && fail "still known to dpkg after purge"
snapshot > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" > "$work/left.txt" ||
    fail "install, remove and purge changed the root: $(head -5 "$work/left.txt")"

echo "package test took $(($(date +%s) - started)) s"
if [ $failures -eq 0 ]; then echo "package: all checks passed"; else exit 1; fi
