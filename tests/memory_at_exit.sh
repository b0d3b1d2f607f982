#!/bin/bash
# Nothing the game made outlives shut_down: the replay runner plays over four
# screens (level loads, backdrops, the track, the font sheet) under valgrind,
# and every block still held at exit whose allocation passed through the
# game's own code is counted. What remains is SDL's bookkeeping from SDL_Init
# (about 1.1 KB); a forgotten surface or track is ten times that or more.
# The sanitizer pass cannot see these: a global still points at them.
# Usage: bash tests/memory_at_exit.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
budget=4096
command -v valgrind > /dev/null || { echo "FAIL: valgrind is missing (tools/build.sh test installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media

valgrind --leak-check=full --show-leak-kinds=all --num-callers=60 --error-exitcode=3 \
    "$build/quillomere-replay" "$repo/tests/data/render_walk_and_jump.txt" > valgrind.log 2>&1
status=$?

# A loss record is a header line, its stack, then an empty line; ours when
# any frame of the stack is the game's (namespace quill).
awk -v budget=$budget '
    / in loss record / { bytes = $2; gsub(",", "", bytes); header = $0; ours = 0; stack = ""; open = 1; next }
    open && /quill::/ { ours = 1 }
    open && /^==[0-9]+== *$/ {
        if (ours) { total += bytes; if (bytes > 256) big = big header "\n" stack }
        open = 0; next
    }
    open { stack = stack $0 "\n" }
    END {
        printf "memory at exit: %d bytes allocated through the game are still held (budget %d)\n", total, budget
        if (total > budget) { printf "FAIL: over budget; the larger records:\n%s", big; exit 1 }
    }' valgrind.log || failed=1
# 3: valgrind found an invalid access or a block no pointer reaches.
if [ $status -ne 0 ]; then
    echo "FAIL: exit status $status under valgrind"
    grep -E 'Invalid|uninitiali|are (definitely|possibly) lost|LEAK SUMMARY' -A 12 valgrind.log | head -n 80
    failed=1
fi
exit ${failed:-0}
