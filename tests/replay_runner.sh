#!/bin/bash
# The replay runner as a tool: its clock, trace, stopping rules, shots and
# refusals. Usage: bash tests/replay_runner.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
replay="$build/quillomere-replay"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '# hold right, then quit\n20 down 6\n100 up 6\n' > hold.txt
"$replay" hold.txt --frame-ms 16,33 --until-ms 150 --trace trace.csv 2>/dev/null || fail "exit status $?"
head -1 trace.csv | grep -qx 'ms,level,x,y,vx,vy,angle,sides,volume,boxes,keys' || fail "trace header"
[ "$(cut -d, -f1 trace.csv | tail -n +2 | tr '\n' ' ')" = "16 49 65 98 114 147 163 " ] ||
    fail "clock column: $(cut -d, -f1 trace.csv | tail -n +2 | tr '\n' ' ')"
# Right (button 6) is pressed in the pass at 49 (the first >= 20), held after, up from 114.
[ "$(sed -n 3p trace.csv | cut -d, -f11)" = "00000020000000000000" ] || fail "keys on press"
[ "$(sed -n 4p trace.csv | cut -d, -f11)" = "00000010000000000000" ] || fail "keys when held"
[ "$(sed -n 6p trace.csv | cut -d, -f11)" = "00000000000000000000" ] || fail "keys after release"
awk -F, 'NR > 1 && NF != 11 { bad = 1 } END { exit bad }' trace.csv || fail "column count"
[ "$(cat volume.setting)" = "30" ] || fail "volume.setting not written"

printf '0 down 9\n' > select.txt
"$replay" select.txt --trace select.csv 2>/dev/null || fail "select exit status"
[ "$(wc -l < select.csv)" -eq 2 ] || fail "SELECT must end the run after its first pass"

printf '40 quit\n' > quit.txt
"$replay" quit.txt --trace quit.csv 2>/dev/null || fail "quit exit status"
[ "$(tail -1 quit.csv | cut -d, -f1)" = "48" ] || fail "quit must end the run in the pass at 48"

: > empty.txt
"$replay" empty.txt --trace - 2>/dev/null | tail -1 | grep -q '^1008,' || fail "empty script runs to 1000 ms"

"$replay" empty.txt --until-ms 100 --shot 50:early.bmp --shot 5000:never.bmp 2>/dev/null || fail "shot run"
[ "$(head -c 2 early.bmp 2>/dev/null)" = "BM" ] || fail "shot not written"
[ ! -e never.bmp ] || fail "a shot after the end must not be written"

# Refusals: one line naming the problem, status 2.
printf '10 down 6\n20 jump 12\n' > bad.txt
err=$("$replay" bad.txt 2>&1 >/dev/null); status=$?
[ $status -eq 2 ] || fail "bad line status $status"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && printf '%s' "$err" | grep -q 'line 2' || fail "bad line message: $err"
"$replay" hold.txt --frame-ms 0 2>/dev/null; [ $? -eq 2 ] || fail "all-zero frame list"
"$replay" missing.txt 2>/dev/null; [ $? -eq 2 ] || fail "missing script"
"$replay" 2>/dev/null; [ $? -eq 2 ] || fail "no script"

if [ $failures -eq 0 ]; then echo "replay runner: all checks passed"; else exit 1; fi
