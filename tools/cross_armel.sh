#!/bin/bash
# Cross-compiles the game and the replay runner for the handheld, a soft-float
# ARM without an FPU (Debian's armel), installing what that needs first:
#
#   tools/cross_armel.sh [BUILD_DIR]          (default: build-armel)
#
# 1. Host tools from apt-get (through sudo when not root): the cross compiler
#    g++-arm-linux-gnueabi, qemu-user (runs the ARM programs on this machine),
#    debootstrap, cmake and pkg-config.
# 2. The armel classic SDL 1.2 (the one with its own framebuffer, sound and
#    joystick drivers that such consoles ship), SDL_image and SDL_mixer
#    libraries and headers, with the C and C++ libraries they were built
#    against, unpacked from Debian's armel packages into BUILD_DIR/sysroot
#    (about 500 MB; the downloads stay in BUILD_DIR/debs for the next time). Nothing is added to this machine's
#    own package set: on Debian 12 the :armel -dev packages do not install
#    beside the desktop's through multiarch.
# 3. BUILD_DIR configured with cmake/armel.cmake and the handheld option (full
#    screen, joystick 0 read raw, menu hand-off at exit), then quillomere and
#    quillomere-replay built.
#
# Run it again after changing the code: the tree is kept and only the build
# step does work. tests/arm_trace.sh then compares the ARM replay traces with
# the desktop's, and tools/package.sh lays out the console package.
#
# Environment: QUILLOMERE_DEBIAN_MIRROR (default: the Debian mirror this
# machine's apt already uses) and QUILLOMERE_DEBIAN_SUITE (default bookworm)
# choose where the armel packages come from.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-armel}
mkdir -p "$build"
build=$(cd "$build" && pwd)
sysroot=$build/sysroot
suite=${QUILLOMERE_DEBIAN_SUITE:-bookworm}
# The mirror apt is set up with for the main suite (not the security one).
apt_mirror() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
        awk -v suite="$suite" '$2 == suite { print $1; exit }'
}
mirror=${QUILLOMERE_DEBIAN_MIRROR:-$(apt_mirror)}
[ -n "$mirror" ] || { echo "cross_armel: no Debian $suite mirror in apt's sources; set QUILLOMERE_DEBIAN_MIRROR"; exit 1; }
# The game's libraries and what compiling against them needs. SDL 1.2 is the
# classic one, not sdl12-compat as on the desktop: sdl12-compat runs on
# Debian's armel SDL 2, which uses ARMv6 barrier instructions that the
# console's ARMv5TE core refuses.
packages=libc6-dev,libstdc++-12-dev,libsdl1.2-dev,libsdl-image1.2-dev,libsdl-mixer1.2-dev

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
started=$(date +%s)
step() { echo "cross_armel: $* ($(($(date +%s) - started)) s)"; }

# 1. Host tools.
bash "$repo/tools/need_packages.sh" "the ARM cross build (cross compiler, qemu, debootstrap)" \
    g++-arm-linux-gnueabi qemu-user debootstrap cmake pkg-config

# 2. The armel tree. The stamp names the package list, so a changed list
# builds a fresh tree.
stamp=$sysroot/.quillomere-sysroot
if [ "$(cat "$stamp" 2>/dev/null)" != "$suite $packages" ]; then
    step "unpacking the armel $suite packages into $sysroot"
    $sudo rm -rf "$sysroot"
    mkdir -p "$build/debs"
    # --foreign unpacks the base system without running anything in it; the
    # rest is only downloaded, and unpacked below.
    $sudo debootstrap --arch=armel --variant=minbase --foreign --include="$packages" \
        --cache-dir="$build/debs" "$suite" "$sysroot" "$mirror" > "$build/debootstrap.log" 2>&1 ||
        { tail -20 "$build/debootstrap.log"; exit 1; }
    for deb in "$sysroot"/var/cache/apt/archives/*.deb; do
        case "$(basename "$deb")" in
        # Should sdl12-compat come along as an alternative, it would
        # overwrite the classic SDL's headers and library links.
        libsdl1.2-compat*) continue ;;
        esac
        dpkg-deb --fsys-tarfile "$deb" | $sudo tar -x --keep-directory-symlink -C "$sysroot" -f -
    done
    $sudo rm -f "$sysroot"/var/cache/apt/archives/*.deb
    echo "$suite $packages" | $sudo tee "$stamp" > /dev/null
fi

# 3. Configure and build.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
step "building in $build"
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/armel.cmake" \
    -DQUILLOMERE_SYSROOT="$sysroot" -DQUILLOMERE_HANDHELD=ON -DQUILLOMERE_WERROR=$werror \
    -DQUILLOMERE_TESTS=OFF -DQUILLOMERE_BENCH=OFF > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target quillomere quillomere-replay > "$build/build.log" 2>&1 ||
    { tail -60 "$build/build.log"; exit 1; }
step "done: $build/quillomere and $build/quillomere-replay"
