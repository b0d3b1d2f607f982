# Cross build for the handheld: Debian's armel (soft-float ARM, no FPU) with
# g++-arm-linux-gnueabi. tools/cross_armel.sh sets this up and uses it:
#
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/armel.cmake \
#         -DQUILLOMERE_SYSROOT=$PWD/build-armel/sysroot -DQUILLOMERE_PLATFORM=handheld \
#         -DQUILLOMERE_STATIC_SDL=ON
#
# QUILLOMERE_SYSROOT is a folder holding the armel libraries and headers (the
# SDL packages unpacked into a Debian tree). Left empty, the :armel packages
# are taken from this machine's own multiarch folders instead.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QUILLOMERE_SYSROOT "$ENV{QUILLOMERE_SYSROOT}" CACHE PATH "armel tree with the SDL libraries (empty: multiarch)")
# try_compile projects read this file again and need the same tree.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLOMERE_SYSROOT)

# Another soft-float ARM toolchain (the device maker's, say) is chosen with
# -DQUILLOMERE_CROSS_PREFIX=/path/to/arm-...- and its own QUILLOMERE_SYSROOT.
set(QUILLOMERE_CROSS_PREFIX "arm-linux-gnueabi-" CACHE STRING "Prefix of the cross compiler's programs")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLOMERE_CROSS_PREFIX)
set(CMAKE_C_COMPILER ${QUILLOMERE_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${QUILLOMERE_CROSS_PREFIX}g++)

# The world's floats must come out the same as on a desktop: every operation
# goes through the soft-float library routines, which round each result to
# single or double precision exactly as the desktop's SSE does. Spelled out
# so that a compiler configured for another float ABI is refused at link
# time rather than quietly producing other code. (The project adds
# -ffp-contract=off for every target; nothing here may add -ffast-math.)
# -Wno-psabi: GCC notes that an old compiler passed some vectors differently;
# everything here is built by one compiler, so the note is noise.
set(CMAKE_C_FLAGS_INIT "-mfloat-abi=soft -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-mfloat-abi=soft -Wno-psabi")

set(armel_triplet arm-linux-gnueabi)
if(QUILLOMERE_SYSROOT)
  set(CMAKE_SYSROOT "${QUILLOMERE_SYSROOT}")
  set(CMAKE_FIND_ROOT_PATH "${QUILLOMERE_SYSROOT}")
  set(armel_prefix "${QUILLOMERE_SYSROOT}")
  # The linker follows the SDL libraries' own dependencies inside the tree.
  set(armel_rpath_link
    "-Wl,-rpath-link,${QUILLOMERE_SYSROOT}/usr/lib/${armel_triplet}:${QUILLOMERE_SYSROOT}/lib/${armel_triplet}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "${armel_rpath_link}")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "${armel_rpath_link}")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${QUILLOMERE_SYSROOT}")
else()
  set(armel_prefix "")
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
endif()
# Only the armel .pc files, never the desktop's; a maker's tree without
# Debian's multiarch folders keeps them in usr/lib/pkgconfig.
set(ENV{PKG_CONFIG_LIBDIR}
  "${armel_prefix}/usr/lib/${armel_triplet}/pkgconfig:${armel_prefix}/usr/lib/pkgconfig:${armel_prefix}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ARM programs built here run on this machine through qemu's user mode.
find_program(QEMU_ARM qemu-arm)
if(QEMU_ARM)
  if(QUILLOMERE_SYSROOT)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QEMU_ARM};-L;${QUILLOMERE_SYSROOT}")
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QEMU_ARM};-L;/usr/${armel_triplet}")
  endif()
endif()
