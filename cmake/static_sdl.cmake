# The console package's link: one static program. SDL, SDL_image, SDL_mixer,
# the image and sound codecs they were built with, the C++ runtime and the C
# library itself all go into the game, so a device needs nothing but a Linux
# kernel on an ARMv5TE core: not even a C library of a given version, which a
# console's own system is usually too old to offer. tools/cross_armel.sh turns
# it on with -DQUILLOMERE_STATIC_SDL=ON.
#
# It defines the same PkgConfig::SDL target the shared link gets from
# pkg_check_modules, so nothing else in the build knows which link it is.

# SDL_image's and SDL_mixer's .pc files name only themselves: for a static
# link the codecs they were built with come in by their own .pc files, and
# pkg-config --static gives what those need in turn. tools/cross_armel.sh
# builds SDL_image with PNG and BMP alone and SDL_mixer on Tremor, the
# integer Vorbis decoder.
pkg_check_modules(SDL REQUIRED sdl SDL_image SDL_mixer libpng vorbisidec)

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SDL_STATIC_INCLUDE_DIRS}"
  INTERFACE_COMPILE_OPTIONS "${SDL_STATIC_CFLAGS_OTHER}"
  INTERFACE_LINK_DIRECTORIES "${SDL_STATIC_LIBRARY_DIRS}"
  INTERFACE_LINK_LIBRARIES "${SDL_STATIC_LIBRARIES}"
  INTERFACE_LINK_OPTIONS "-static")
message(STATUS "SDL: linked in, statically (${SDL_STATIC_LIBRARIES})")
