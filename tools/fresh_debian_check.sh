#!/bin/bash
# Plays the README's two commands on a freshly bootstrapped Debian 12, as a
# new player or contributor would meet them:
#
#   sudo tools/fresh_debian_check.sh [--test-only] [WORK_DIR]
#                                         (default WORK_DIR: build-fresh)
#
# 1. Bootstraps a minimal Debian 12 tree (debootstrap --variant=minbase) into
#    WORK_DIR/pristine once, and copies it to WORK_DIR/root for each run, so
#    every run starts from the same fresh system. git is added by hand, as a
#    person cloning the project would.
# 2. Clones this repository's committed HEAD into the tree.
# 3. Inside it, as root and with no display: `tools/build.sh play` must build
#    the game and exit 1 with the line that asks for a graphical session;
#    then `tools/build.sh test` must pass. Each is bounded in time. With
#    --test-only, `tools/build.sh test` alone on a fresh tree.
# 4. Prints the time of each, and the packages and disk each installed.
#
# Takes some ten to twenty minutes and a few GB; needs root (debootstrap and
# chroot). Not part of the suite: run it before changing what the build
# installs. QUILLOMERE_DEBIAN_MIRROR overrides the mirror apt already uses.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
order=play-then-test
if [ "${1:-}" = --test-only ]; then
    order=test-only
    shift
fi
work=${1:-$repo/build-fresh}
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian_check: needs root (debootstrap, chroot)" >&2; exit 2; }
bash "$repo/tools/need_packages.sh" "bootstrapping a Debian tree" debootstrap
mkdir -p "$work"
work=$(cd "$work" && pwd)
suite=bookworm
mirror=$(bash "$repo/tools/debian_mirror.sh" "$suite") || exit 1

root=$work/root
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ ! -f "$work/pristine/.complete" ]; then
    echo "bootstrapping Debian $suite (minbase) into $work/pristine..."
    rm -rf "$work/pristine"
    debootstrap --variant=minbase "$suite" "$work/pristine" "$mirror" > "$work/debootstrap.log" 2>&1 ||
        { tail -n 30 "$work/debootstrap.log"; exit 1; }
    touch "$work/pristine/.complete"
fi
echo "copying the fresh tree..."
rm -rf "$root"
cp -a "$work/pristine" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done
mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

in_tree() {
    chroot "$root" env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"
}
in_tree 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates' \
    > "$work/git.log" 2>&1 || { tail -n 30 "$work/git.log"; exit 1; }
git clone -q "$repo" "$root/root/quillomere"
# The tree's own size: the disk under it is shared with whatever else runs.
tree_mb() { du -sxm "$root" | cut -f 1; }

failures=0
# run_step NAME SECONDS EXPECTED_STATUS: one README command in the tree.
run_step() {
    local name=$1 limit=$2 expected=$3 status=0 before start
    before=$(tree_mb)
    start=$(date +%s)
    timeout "$limit" chroot "$root" env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /root/quillomere && tools/build.sh $name" > "$work/$name.log" 2>&1 || status=$?
    local seconds=$(( $(date +%s) - start ))
    grep -v '^ *Start \|Test *#' "$work/$name.log" | tail -n 25
    echo "$name: ${seconds} s, $(( $(tree_mb) - before )) MB more in the tree, exit status $status"
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: tools/build.sh $name exited $status, not $expected (whole log: $work/$name.log)"
        failures=$((failures + 1))
    fi
}

if [ "$order" = play-then-test ]; then
    run_step play 1200 1
    grep -q 'needs a graphical session' "$work/play.log" ||
        { echo "FAIL: play did not ask for a graphical session"; failures=$((failures + 1)); }
fi
run_step test 2400 0
[ $failures -eq 0 ] && echo "fresh Debian 12 ($order): the README's commands behave" || exit 1
