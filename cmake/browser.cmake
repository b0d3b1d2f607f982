# The browser build (tools/build.sh web, QUILLOMERE_PLATFORM=browser): the
# same core with the browser's platform files, and web/main.cpp as its front
# end instead of the game's main. Emscripten's own SDL 1.2 headers; no
# pkg-config, which would find the host's SDL.
add_library(quillomere_core STATIC ${CORE_SOURCES})
target_include_directories(quillomere_core PUBLIC ${CMAKE_SOURCE_DIR})
# stb_image, which Emscripten ships, reads the font sheet.
target_include_directories(quillomere_core SYSTEM PRIVATE ${EMSCRIPTEN_ROOT_PATH}/third_party)

add_executable(quillomere web/main.cpp tools/replay_script.cpp tools/replay_run.cpp)
target_link_libraries(quillomere PRIVATE quillomere_core)
set_target_properties(quillomere PROPERTIES SUFFIX .js)
target_link_options(quillomere PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Media@/game/Media")
# A changed screen or track is packed again.
file(GLOB MEDIA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Media/*)
set_property(TARGET quillomere APPEND PROPERTY LINK_DEPENDS ${MEDIA_FILES})

# The static site: the page, the manifest and icons, the licences, the
# module, its wasm and the packed data gzipped, and the offline worker that
# knows them all (tools/make_site.py), written again whenever one of them
# changes.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(SITE_INPUTS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-data)
foreach(name index.html quillomere.css page.js touch.js sw.js manifest.webmanifest
        icon-192.png icon-512.png)
  list(APPEND SITE_INPUTS ${CMAKE_SOURCE_DIR}/web/${name})
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${SITE_DIR}/sw.js
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_site.py ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${SITE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_site.py ${SITE_INPUTS} quillomere
          ${CMAKE_BINARY_DIR}/quillomere.js)
add_custom_target(site ALL DEPENDS ${SITE_DIR}/sw.js)
