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

# The static site: the page, the module and its packed data, the licences,
# copied again whenever one of them changes.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(SITE_OUTPUTS)
foreach(name index.html quillomere.css page.js)
  add_custom_command(OUTPUT ${SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${SITE_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
  list(APPEND SITE_OUTPUTS ${SITE_DIR}/${name})
endforeach()
foreach(name quillomere.js quillomere.wasm quillomere.data)
  add_custom_command(OUTPUT ${SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/${name} ${SITE_DIR}/${name}
    DEPENDS quillomere ${CMAKE_BINARY_DIR}/quillomere.js)
  list(APPEND SITE_OUTPUTS ${SITE_DIR}/${name})
endforeach()
# The two licences, as the page's footer links them.
foreach(name LICENSE LICENSE-data)
  add_custom_command(OUTPUT ${SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${name} ${SITE_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${name})
  list(APPEND SITE_OUTPUTS ${SITE_DIR}/${name})
endforeach()
add_custom_target(site ALL DEPENDS ${SITE_OUTPUTS})
