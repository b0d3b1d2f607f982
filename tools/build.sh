#!/bin/bash
# Installs what is missing, builds, then plays or tests.
#
#   tools/build.sh play      build only the game into build/ and start it from
#                            the repository root (where Media/ and
#                            volume.setting are found)
#   tools/build.sh test      build everything into build/ and run every test
#                            (what CI runs)
#   tools/build.sh sanitize  the same suite in build-asan under AddressSanitizer
#                            and UndefinedBehaviorSanitizer, each test program
#                            twice over in shuffled order
#   tools/build.sh build     install and build everything, run nothing
#   tools/build.sh package   build the game into build-deb with Debian's
#                            hardening flags, make build-deb/package/*.deb
#                            and lint it (tools/check_package.sh)
#   tools/build.sh web       the browser version into build-web/site/
#                            (tools/build_web.sh)
#   tools/build.sh libretro  the libretro core into build-libretro/
#                            (tools/build_libretro.sh)
#
# Debian 12 / Ubuntu: packages come from apt-get (through sudo when not root),
# without recommends; each stage prints one line and apt's own output goes to
# build-logs/apt.log (tools/need_packages.sh). Build output goes to
# build-logs/build.log and is shown when the build fails.
#
# QUILLOMERE_NO_SKIPS=1 (CI sets it) turns a check that skips into a failure.
set -euo pipefail
mode=${1:-build}
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
case "$mode" in
play | test | sanitize | build | package) ;;
web) exec bash tools/build_web.sh ;;
libretro) exec bash tools/build_libretro.sh ;;
*) echo "usage: tools/build.sh play|test|sanitize|build|package|web|libretro" >&2; exit 2 ;;
esac

# The compiler, CMake and the SDL 1.2 headers: all the game itself needs.
game_packages=(g++ make cmake pkg-config "libsdl1.2-compat-dev|libsdl1.2-dev"
    libsdl-image1.2-dev libsdl-mixer1.2-dev libx11-dev)
# The tests add GoogleTest and Google Benchmark, an X server to play the real
# window in, key presses, screenshots, an Ogg decoder for the music checks, and
# valgrind to count what the game leaves allocated at exit.
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick vorbis-tools sox openbox
    valgrind)
# The .deb: dependencies read from the binary, lint, a throwaway install.
package_packages=(dpkg-dev fakeroot lintian desktop-file-utils appstream man-db)

bash tools/need_packages.sh "the game (compiler, CMake, SDL 1.2)" "${game_packages[@]}"
if [ "$mode" != play ] && [ "$mode" != package ]; then
    bash tools/need_packages.sh "the tests (GoogleTest, Xvfb, image and sound tools)" "${test_packages[@]}"
fi
if [ "$mode" = package ] || [ "$mode" = test ] || [ "$mode" = sanitize ]; then
    bash tools/need_packages.sh "the package (dpkg-dev, lintian, validators)" "${package_packages[@]}"
fi

werror=OFF
[ "${CI:-}" = true ] && werror=ON
dir=build
options=(-DQUILLOMERE_TESTS=ON -DQUILLOMERE_BENCH=ON -DQUILLOMERE_TOOLS=ON)
targets=()
if [ "$mode" = play ]; then
    # Only the game: the first window comes after one small build, not after
    # every test and benchmark.
    options=(-DQUILLOMERE_TESTS=OFF -DQUILLOMERE_BENCH=OFF -DQUILLOMERE_TOOLS=OFF)
    targets=(--target quillomere)
elif [ "$mode" = sanitize ]; then
    dir=build-asan
    # Each test program runs whole, twice over in a shuffled order: a test
    # that leans on state another left behind fails here.
    options=(-DQUILLOMERE_SANITIZE=ON -DQUILLOMERE_TESTS=ON -DQUILLOMERE_BENCH=OFF -DQUILLOMERE_TOOLS=ON
        -DQUILLOMERE_TEST_REPEAT=ON)
    # shut_down frees all the game made, so a leak at exit fails the test;
    # tests/lsan.supp forgives SDL's own. SDL is built without frame pointers:
    # only the full unwinder sees our callers under its frames, and the
    # suppressions need them.
    export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0
    # The window's picture through SDL's software path, not Mesa's: llvmpipe
    # registers the frames of the code it compiles, and the full unwinder,
    # called from malloc while libgcc holds its frame table's lock to add them,
    # waits on that lock for ever. The game's own drawing is the same either way.
    export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "$mode" = package ]; then
    dir=build-deb
    options=(-DQUILLOMERE_TESTS=OFF -DQUILLOMERE_BENCH=OFF -DQUILLOMERE_TOOLS=OFF
        -DCMAKE_INSTALL_PREFIX=/usr)
    targets=(--target quillomere desktop_files)
    # Debian's hardening flags, all of them, read by cmake when build-deb is
    # first configured.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS LDFLAGS
fi

mkdir -p build-logs
log=build-logs/build.log
start=$(date +%s)
echo "building into $dir/ (output in $log)..."
cmake -S . -B "$dir" -DQUILLOMERE_WERROR=$werror "${options[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >> "$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
echo "built in $(( $(date +%s) - start )) s"

run_suite() {
    local status=0
    (cd "$dir" && ctest --output-on-failure -j"$(nproc)" "$@") | tee build-logs/ctest.log || status=$?
    [ $status -eq 0 ] || return $status
    if [ "${QUILLOMERE_NO_SKIPS:-}" = 1 ] && grep -q '\*\*\*Skipped\|\*\*\*Not Run' build-logs/ctest.log; then
        echo "tools/build.sh: a check was skipped, and QUILLOMERE_NO_SKIPS=1 asks for every one to run" >&2
        return 1
    fi
}

case "$mode" in
play) exec build/quillomere ;;
test) run_suite ;;
# The ARM comparison checks the cross build, and the libretro checks the
# libretro core, none of them instrumented; the plain test run has already
# made them. valgrind cannot run an instrumented program.
sanitize) run_suite -E '^(arm_trace|retroarch|libretro_core|memory_at_exit)$' ;;
build) ;;
package)
    rm -rf "$dir/package"
    (cd "$dir" && cpack -G DEB > cpack.log 2>&1) || { cat "$dir/cpack.log"; exit 1; }
    ls "$dir"/package/quillomere_*.deb
    bash tools/check_package.sh "$dir"/package/quillomere_*.deb
    ;;
esac
