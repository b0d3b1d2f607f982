# The libretro core (tools/build.sh libretro, QUILLOMERE_PLATFORM=libretro):
# the same core with the libretro platform files and our own SDL calls
# (shell/own_sdl/), in one shared library that a libretro front end loads.
#
# It is compiled against SDL 1.2's headers and links no SDL: the front end
# owns the window, the sound and the pads. The library exports the libretro
# API and nothing else (shell/libretro/exports.map), and every SDL call
# inside it binds to ours at link time: a front end that links SDL 2 itself
# (Debian's RetroArch does) must not have its calls land in ours, nor ours
# in its.
pkg_check_modules(SDL_HEADERS REQUIRED sdl SDL_image SDL_mixer)
# The track is decoded by the core itself, with the decoder SDL_mixer uses.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

# The data files go inside the core (shell/libretro/media.cpp), one
# .incbin each: the core is the one file a player copies.
file(GLOB MEDIA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Media/*)
list(SORT MEDIA_FILES)
set(MEDIA_TABLE ${CMAKE_BINARY_DIR}/media_table.inc)
set(MEDIA_TEXT "")
set(index 0)
foreach(file ${MEDIA_FILES})
  get_filename_component(name ${file} NAME)
  string(APPEND MEDIA_TEXT "MEDIA_FILE(${index}, \"Media/${name}\", \"${file}\")\n")
  math(EXPR index "${index} + 1")
endforeach()
# Written anew only when the list changes, so the core is not rebuilt for nothing.
file(WRITE ${MEDIA_TABLE}.new "${MEDIA_TEXT}")
configure_file(${MEDIA_TABLE}.new ${MEDIA_TABLE} COPYONLY)
set_source_files_properties(${CMAKE_SOURCE_DIR}/shell/libretro/media.cpp PROPERTIES
  OBJECT_DEPENDS "${MEDIA_FILES};${MEDIA_TABLE}")

add_library(quillomere_libretro SHARED ${CORE_SOURCES})
set_target_properties(quillomere_libretro PROPERTIES PREFIX "" POSITION_INDEPENDENT_CODE ON
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/shell/libretro/exports.map)
target_include_directories(quillomere_libretro PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
target_include_directories(quillomere_libretro SYSTEM PRIVATE ${SDL_HEADERS_INCLUDE_DIRS}
  ${CMAKE_SOURCE_DIR}/third_party/libretro /usr/include/stb)
target_compile_options(quillomere_libretro PRIVATE ${SDL_HEADERS_CFLAGS_OTHER})
target_compile_definitions(quillomere_libretro PRIVATE QUILLOMERE_VERSION="${PROJECT_VERSION}")
target_link_libraries(quillomere_libretro PRIVATE PkgConfig::VORBISFILE)
# The debug information stays out of the file a player copies (it would
# nearly double it); the function names stay in, for a profiler.
target_link_options(quillomere_libretro PRIVATE
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/shell/libretro/exports.map -Wl,--no-undefined
  -Wl,--strip-debug)

# The front end's description of the core, beside it.
configure_file(${CMAKE_SOURCE_DIR}/dist/quillomere_libretro.info.in
  ${CMAKE_BINARY_DIR}/quillomere_libretro.info @ONLY)
