# The console package's link: SDL, SDL_image, SDL_mixer, the image and sound
# codecs they were built with, libstdc++ and libgcc all go into the game, so a
# device needs only the C library (libc.so.6, libm.so.6 and its loader).
# tools/cross_armel.sh turns it on with -DQUILLOMERE_STATIC_SDL=ON.
#
# It defines the same PkgConfig::SDL target the shared link gets from
# pkg_check_modules, so nothing else in the build knows which link it is.

# SDL_image's and SDL_mixer's .pc files name only themselves: for a static
# link the codecs they were built with come in by their own .pc files, and
# pkg-config --static gives what those need in turn.
set(static_sdl_modules sdl SDL_image SDL_mixer libpng libjpeg libtiff-4 libwebp vorbisfile)
pkg_check_modules(SDL REQUIRED ${static_sdl_modules})

# The C library's own parts stay shared (a static libm beside a shared libc
# does not link); everything else is taken from its archive by file name, so a
# shared copy of the same library in the tree is never picked.
set(static_sdl_libraries "")
foreach(lib ${SDL_STATIC_LIBRARIES})
  if(lib MATCHES "^(c|m|dl|pthread|rt)$")
    list(APPEND static_sdl_libraries ${lib})
  else()
    list(APPEND static_sdl_libraries "-l:lib${lib}.a")
  endif()
endforeach()

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SDL_STATIC_INCLUDE_DIRS}"
  INTERFACE_COMPILE_OPTIONS "${SDL_STATIC_CFLAGS_OTHER}"
  INTERFACE_LINK_DIRECTORIES "${SDL_STATIC_LIBRARY_DIRS}"
  INTERFACE_LINK_LIBRARIES "${static_sdl_libraries}"
  INTERFACE_LINK_OPTIONS "-static-libstdc++;-static-libgcc")
message(STATUS "SDL: linked in (${SDL_STATIC_LIBRARIES})")
