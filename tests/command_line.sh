#!/bin/bash
# What people type at the game and the replay runner: --help and --version
# print to stdout and exit 0 without opening a window; an unknown option
# prints the usage on stderr, nothing on stdout, and exits 2.
#
#   tests/command_line.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# program, arguments, expected status, stream that must hold the usage text
# ("out" or "err"), and a word the other stream must not hold ("-" for empty).
while read -r program args status stream; do
    args=${args//,/ }
    # shellcheck disable=SC2086
    "$build/$program" $args > out.txt 2> err.txt
    got=$?
    [ "$got" -eq "$status" ] || fail "$program $args: exit $got, expected $status"
    if [ "$stream" = out ]; then
        grep -q '^usage:' out.txt || fail "$program $args: no usage on stdout"
        [ ! -s err.txt ] || fail "$program $args: wrote to stderr: $(head -1 err.txt)"
    elif [ "$stream" = err ]; then
        grep -q '^usage:' err.txt || fail "$program $args: no usage on stderr"
        [ ! -s out.txt ] || fail "$program $args: wrote to stdout"
    fi
done <<'TABLE'
quillomere --help 0 out
quillomere -h 0 out
quillomere --bogus 2 err
quillomere -x 2 err
quillomere-replay --help 0 out
quillomere-replay -h 0 out
quillomere-replay --bogus 2 err
quillomere-replay script.txt,--speed,2 2 err
TABLE

"$build/quillomere" --version > out.txt 2> err.txt || fail "--version: exit $?"
grep -Eq '^quillomere [0-9]+\.[0-9]+\.[0-9]+$' out.txt || fail "--version printed '$(cat out.txt)'"
# Nothing above may have started the game and left a settings file behind.
[ ! -e volume.setting ] || fail "a settings file was written"

if [ $failures -eq 0 ]; then echo "command line: all checks passed"; else exit 1; fi
