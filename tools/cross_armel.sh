#!/bin/bash
# Cross-compiles the game and the replay runner for the handheld, a soft-float
# ARMv5TE without an FPU (Debian's armel), installing what that needs first:
#
#   tools/cross_armel.sh [BUILD_DIR]          (default: build-armel)
#
# 1. Host tools from apt-get (through sudo when not root): the cross compiler
#    g++-arm-linux-gnueabi, qemu-user (runs the ARM programs on this machine),
#    debootstrap, cmake, pkg-config, make, dpkg-dev (unpacks sources), and
#    zip and unzip for the console package and its check.
# 2. Debian's armel packages of SDL_image and of the image and sound codecs,
#    with the C and C++ libraries they were built against, unpacked into
#    BUILD_DIR/sysroot (about 500 MB; the downloads stay in BUILD_DIR/debs).
#    Nothing is added to this machine's own package set: on Debian 12 the
#    :armel -dev packages do not install beside the desktop's through
#    multiarch.
# 3. The classic SDL 1.2 and SDL_mixer, built from Debian's source packages
#    of the same versions (with Debian's patches) as static libraries for the
#    console: framebuffer and dummy video, OSS and dummy sound, the Linux
#    joystick; Ogg Vorbis and WAV music. Debian's binaries of these two bring
#    X11, PulseAudio, ALSA, libcaca and FluidSynth (which loads SDL 2) along,
#    none of which a console has, and no static archive of the last three
#    exists. The sources and the build stay in BUILD_DIR/console-sdl.
# 4. BUILD_DIR configured with cmake/armel.cmake, the handheld target and
#    everything but the C library linked in (QUILLOMERE_STATIC_SDL), then
#    quillomere and quillomere-replay built.
#
# Run it again after changing the code: the tree is kept and only the build
# step does work. tests/arm_trace.sh then compares the ARM replay traces with
# the desktop's, and tools/package.sh lays out the console package.
#
# Environment: QUILLOMERE_DEBIAN_MIRROR (default: the Debian mirror this
# machine's apt already uses) and QUILLOMERE_DEBIAN_SUITE (default bookworm)
# choose where the armel packages and the sources come from.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-armel}
mkdir -p "$build"
build=$(cd "$build" && pwd)
sysroot=$build/sysroot
suite=${QUILLOMERE_DEBIAN_SUITE:-bookworm}
mirror=$(bash "$repo/tools/debian_mirror.sh" "$suite") || exit 1
# The game's libraries and what compiling against them needs. SDL 1.2 is the
# classic one, not sdl12-compat as on the desktop: sdl12-compat runs on
# Debian's armel SDL 2, which uses ARMv6 barrier instructions that the
# console's ARMv5TE core refuses.
# Tremor (libvorbisidec) is Vorbis decoded in integers, for a core without
# an FPU.
packages=libc6-dev,libstdc++-12-dev,libsdl1.2-dev,libsdl-image1.2-dev,libsdl-mixer1.2-dev,libvorbisidec-dev
# Built from source in step 3 rather than unpacked.
from_source="libsdl1.2debian libsdl1.2-dev libsdl-mixer1.2 libsdl-mixer1.2-dev"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
started=$(date +%s)
step() { echo "cross_armel: $* ($(($(date +%s) - started)) s)"; }

# 1. Host tools.
bash "$repo/tools/need_packages.sh" "the ARM cross build (cross compiler, qemu, debootstrap)" \
    g++-arm-linux-gnueabi qemu-user debootstrap cmake pkg-config make dpkg-dev file zip unzip

# 2. The armel tree. The stamp names the package lists, so a changed list
# builds a fresh tree.
stamp=$sysroot/.quillomere-sysroot
if [ "$(cat "$stamp" 2>/dev/null)" != "$suite $packages | $from_source" ]; then
    step "unpacking the armel $suite packages into $sysroot"
    $sudo rm -rf "$sysroot"
    mkdir -p "$build/debs"
    # --foreign unpacks the base system without running anything in it; the
    # rest is only downloaded, and unpacked below.
    $sudo debootstrap --arch=armel --variant=minbase --foreign --include="$packages" \
        --cache-dir="$build/debs" "$suite" "$sysroot" "$mirror" > "$build/debootstrap.log" 2>&1 ||
        { tail -20 "$build/debootstrap.log"; exit 1; }
    sources=""
    for deb in "$sysroot"/var/cache/apt/archives/*.deb; do
        name=$(dpkg-deb -f "$deb" Package)
        if [[ " $from_source " == *" $name "* ]]; then
            # The source package and its version ("name (version)" after a
            # rebuild of the binary alone).
            source=$(dpkg-deb -f "$deb" Source)
            source=${source:-$name}
            version=$(dpkg-deb -f "$deb" Version)
            [[ $source == *"("* ]] && version=${source#*(} version=${version%)}
            sources+="${source%% *}=$version "
            continue
        fi
        # Should sdl12-compat come along as an alternative, it would
        # overwrite the classic SDL's headers.
        [[ $name == libsdl1.2-compat* ]] && continue
        dpkg-deb --fsys-tarfile "$deb" | $sudo tar -x --keep-directory-symlink -C "$sysroot" -f -
    done
    $sudo rm -f "$sysroot"/var/cache/apt/archives/*.deb
    [ -n "$sources" ] || { echo "cross_armel: the SDL packages ($from_source) did not come along"; exit 1; }
    # Library links that point at /lib/... would lead the linker to this
    # machine's own folders: they point inside the tree instead.
    find "$sysroot" -type l -lname '/*' | while IFS= read -r link; do
        $sudo ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$(readlink "$link")")" "$link"
    done
    echo "$sources" | tr ' ' '\n' | sort -u | grep . | $sudo tee "$sysroot/.quillomere-sources" > /dev/null
    echo "$suite $packages | $from_source" | $sudo tee "$stamp" > /dev/null
fi

# 3. The console's SDL 1.2 and SDL_mixer from Debian's sources, static. The
# stamp names the sources and the choices, so a change of either rebuilds.
sdl_options=(--disable-shared --enable-static --disable-rpath --disable-sdl-dlopen
    --enable-video-fbcon --enable-video-dummy --enable-oss --enable-joystick
    --disable-video-x11 --disable-video-opengl --disable-video-directfb --disable-video-caca
    --disable-video-svga --disable-video-ggi --disable-video-aalib --disable-video-ps3
    --disable-video-qtopia --disable-video-picogui --disable-video-wscons --disable-input-tslib
    --disable-alsa --disable-pulseaudio --disable-esd --disable-arts --disable-nas
    --disable-pth --disable-nasm)
mixer_options=(--disable-shared --enable-static --disable-sdltest --disable-music-cmd
    --disable-music-mod --disable-music-midi --disable-music-mp3 --disable-music-flac
    --enable-music-ogg --enable-music-ogg-tremor --disable-music-ogg-shared --enable-music-wave)
console=$build/console-sdl
console_stamp=$sysroot/.quillomere-console-sdl
wanted="$(cat "$sysroot/.quillomere-sources" | tr '\n' ' ')| ${sdl_options[*]} | ${mixer_options[*]}"
if [ "$(cat "$console_stamp" 2>/dev/null)" != "$wanted" ]; then
    rm -rf "$console"
    mkdir -p "$console/apt/lists/partial" "$console/apt/cache/archives/partial" "$console/src"
    step "fetching the sources of $(tr '\n' ' ' < "$sysroot/.quillomere-sources")"
    # apt with a source list and state of its own: this machine's apt set-up
    # is left as it is. The index is checked against Debian's signing key.
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
        > "$console/apt/sources.list"
    apt_options=(-o Dir::State="$console/apt" -o Dir::State::Lists="$console/apt/lists"
        -o Dir::Cache="$console/apt/cache" -o Dir::Etc::SourceList="$console/apt/sources.list"
        -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::status=/var/lib/dpkg/status
        -o APT::Sandbox::User="$(id -un)")
    log=$console/build.log
    apt-get "${apt_options[@]}" update > "$log" 2>&1 || { tail -20 "$log"; exit 1; }
    # shellcheck disable=SC2046
    (cd "$console/src" && apt-get "${apt_options[@]}" source --download-only \
        $(cat "$sysroot/.quillomere-sources")) >> "$log" 2>&1 || { tail -20 "$log"; exit 1; }
    for dsc in "$console"/src/*.dsc; do
        dpkg-source --no-check -x "$dsc" "$console/src/$(basename "$dsc" .dsc)" >> "$log" 2>&1 ||
            { tail -20 "$log"; exit 1; }
    done
    sdl_src=$(echo "$console"/src/libsdl1.2_*/) mixer_src=$(echo "$console"/src/sdl-mixer1.2_*/)
    cross=(--host=arm-linux-gnueabi --prefix=/usr --libdir=/usr/lib/arm-linux-gnueabi
        CFLAGS="-O2 -mfloat-abi=soft --sysroot=$sysroot" LDFLAGS="--sysroot=$sysroot")
    step "building SDL 1.2 for the console"
    (cd "$sdl_src" && ./configure "${cross[@]}" "${sdl_options[@]}" &&
        make -j"$(nproc)" && make install DESTDIR="$console/root") >> "$log" 2>&1 ||
        { tail -40 "$log"; exit 1; }
    step "building SDL_mixer for the console"
    # Only the library: the example players would need the tree's codecs
    # linked by hand.
    (cd "$mixer_src" && ./configure "${cross[@]}" "${mixer_options[@]}" \
        --with-sdl-prefix="$console/root/usr" && make build && make -j"$(nproc)" build/libSDL_mixer.la &&
        make install-hdrs install-lib DESTDIR="$console/root") >> "$log" 2>&1 ||
        { tail -40 "$log"; exit 1; }
    $sudo cp -a "$console/root/usr/." "$sysroot/usr/"
    echo "$wanted" | $sudo tee "$console_stamp" > /dev/null
fi

# 4. Configure and build.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
step "building in $build"
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/armel.cmake" \
    -DQUILLOMERE_SYSROOT="$sysroot" -DQUILLOMERE_PLATFORM=handheld -DQUILLOMERE_STATIC_SDL=ON \
    -DQUILLOMERE_WERROR=$werror -DQUILLOMERE_TESTS=OFF -DQUILLOMERE_BENCH=OFF > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target quillomere quillomere-replay > "$build/build.log" 2>&1 ||
    { tail -60 "$build/build.log"; exit 1; }
step "done: $build/quillomere and $build/quillomere-replay"
