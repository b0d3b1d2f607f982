# Sourced by the checks of the ARM build (tests/arm_trace.sh,
# tests/console_package.sh), from the repo root: finds the ARM build that
# tools/cross_armel.sh makes, build-armel or $QUILLOMERE_ARMEL_BUILD, and sets
#
#   repo     the checkout
#   armel    the ARM build folder
#   sysroot  its library tree (empty: the machine's multiarch folders)
#   prefix   the tree qemu-arm reads libraries from
#   work     a scratch folder, removed at exit
#
# and gives fail MESSAGE, which prints a FAIL line and counts it in $failures.
#
# Where something is missing, or QUILLOMERE_SKIP_ARM is set, the check says
# SKIPPED and exits 77, which CTest lists as skipped (with
# QUILLOMERE_NO_SKIPS=1, as in CI, it fails). Each
# check names the host programs it needs: arm_build_needs PROGRAM...

repo=$(pwd)
armel=${QUILLOMERE_ARMEL_BUILD:-$repo/build-armel}
arm_setup="tools/cross_armel.sh installs and builds it"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

skip() {
    echo "SKIPPED: $*"
    # CI builds for ARM first; there a skipped check is a failure.
    [ "${QUILLOMERE_NO_SKIPS:-}" = 1 ] && exit 1
    exit 77 # CTest shows it as skipped
}

arm_build_needs() {
    local program
    [ -z "${QUILLOMERE_SKIP_ARM:-}" ] || skip "QUILLOMERE_SKIP_ARM is set"
    for program in "$@"; do
        command -v "$program" > /dev/null || skip "no $program ($arm_setup)"
    done
    [ -f "$armel/CMakeCache.txt" ] || skip "no ARM build in $armel ($arm_setup)"
    grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$repo" "$armel/CMakeCache.txt" ||
        skip "$armel is the ARM build of another checkout ($arm_setup)"
    sysroot=$(sed -n 's/^QUILLOMERE_SYSROOT:PATH=//p' "$armel/CMakeCache.txt")
    [ -n "$sysroot" ] && [ ! -d "$sysroot" ] && skip "the ARM libraries in $sysroot are gone ($arm_setup)"
    # A tree from before the console's own SDL holds sdl12-compat, which the
    # console's core refuses; tools/cross_armel.sh replaces it.
    [ -f "$sysroot/.quillomere-sysroot" ] && [ ! -f "$sysroot/.quillomere-console-sdl" ] &&
        skip "the ARM tree in $sysroot predates the console's SDL (run tools/cross_armel.sh again)"
    prefix=${sysroot:-/usr/arm-linux-gnueabi}
}
