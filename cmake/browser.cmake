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
set_property(TARGET quillomere APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/Media)

# The static site: the page, the module and its packed data, nothing else.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_custom_command(TARGET quillomere POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy
    ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/quillomere.css
    ${CMAKE_SOURCE_DIR}/web/page.js
    ${CMAKE_BINARY_DIR}/quillomere.js ${CMAKE_BINARY_DIR}/quillomere.wasm
    ${CMAKE_BINARY_DIR}/quillomere.data ${SITE_DIR})
