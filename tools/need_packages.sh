#!/bin/bash
# Installs the Debian packages of one stage of a build, quietly:
#
#   tools/need_packages.sh "WHY" PACKAGE...
#
# Prints one line saying what it installs and why, then a summary (how many
# packages, how much disk, how long). apt's own output goes to
# build-logs/apt.log in the repository, shown only when something fails.
# Packages already installed cost nothing and print one short line; nothing
# is installed that a package merely recommends.
#
# A PACKAGE written as A|B means A where the distribution has it, else B
# (sdl12-compat where there is one, classic SDL 1.2 elsewhere). Through sudo
# when not root; waits up to ten minutes for another apt to let go of the lock.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: tools/need_packages.sh \"WHY\" PACKAGE..." >&2; exit 2; }
why=$1
shift
repo=$(cd "$(dirname "$0")/.." && pwd)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

missing=()
choices=()
for wanted in "$@"; do
    if [[ $wanted == *"|"* ]]; then
        first=${wanted%%|*}
        second=${wanted#*|}
        installed "$first" || installed "$second" || choices+=("$wanted")
    else
        installed "$wanted" || missing+=("$wanted")
    fi
done
if [ ${#missing[@]} -eq 0 ] && [ ${#choices[@]} -eq 0 ]; then
    echo "packages for $why: all $# present"
    exit 0
fi

mkdir -p "$repo/build-logs"
log=$repo/build-logs/apt.log
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
failed() {
    echo "packages for $why: apt-get failed; its output (also in $log):" >&2
    tail -n 40 "$log" >&2
    exit 1
}

start=$(date +%s)
echo "packages for $why: installing $(( ${#missing[@]} + ${#choices[@]} )) missing of $# and what they need..."
echo "== $(date -u '+%F %T') $why: ${missing[*]} ${choices[*]}" >> "$log"
"${apt[@]}" update >> "$log" 2>&1 || failed
for wanted in "${choices[@]}"; do
    first=${wanted%%|*}
    if apt-cache show "$first" >/dev/null 2>&1; then missing+=("$first"); else missing+=("${wanted#*|}"); fi
done
before=$(dpkg-query -W -f='${Status}\n' 2>/dev/null | grep -c 'ok installed' || true)
"${apt[@]}" install -y --no-install-recommends "${missing[@]}" >> "$log" 2>&1 || failed
after=$(dpkg-query -W -f='${Status}\n' 2>/dev/null | grep -c 'ok installed' || true)
# apt states the disk it takes just before unpacking; the last such line is ours.
disk=$(grep -o 'After this operation, .* of additional disk space' "$log" | tail -n 1 |
    sed 's/After this operation, \(.*\) of additional disk space/\1/' || true)
echo "packages for $why: $((after - before)) installed${disk:+, $disk of disk}, in $(( $(date +%s) - start )) s"
