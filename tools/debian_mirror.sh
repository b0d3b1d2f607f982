#!/bin/bash
# Prints the Debian mirror to fetch SUITE's packages from: QUILLOMERE_DEBIAN_MIRROR
# when set, else the one this machine's apt already uses for that suite's
# main archive (not the security one). Fails with one line when there is none.
#
#   tools/debian_mirror.sh SUITE
set -euo pipefail
suite=$1
mirror=${QUILLOMERE_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2> /dev/null |
    awk -v suite="$suite" '$2 == suite { print $1; exit }')}
[ -n "$mirror" ] || {
    echo "no Debian $suite mirror in apt's sources; set QUILLOMERE_DEBIAN_MIRROR" >&2
    exit 1
}
echo "$mirror"
