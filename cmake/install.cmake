# Installing the desktop game where Debian keeps games, and packaging it.
#
#   cmake --install BUILD [--prefix /usr]   the game, its data, the menu entry,
#                                           the icons, the AppStream metainfo,
#                                           the manual page
#   cd BUILD && cpack -G DEB                a .deb of the same (tools/build.sh package)
#
# Only the game is installed: the replay runner, the tools, the tests and the
# benchmarks stay in the build tree.
include(GNUInstallDirs)

set(QUILLOMERE_INSTALL_BINDIR "games" CACHE STRING
    "Where the game goes, relative to the prefix")
set(QUILLOMERE_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/quillomere" CACHE STRING
    "Where Media/ goes, relative to the prefix")
set(QUILLOMERE_URL "https://www.quillomere.net/" CACHE STRING
    "The game's home page, named in the metainfo and the package")
set(QUILLOMERE_SCREENSHOT_URL "${QUILLOMERE_URL}screens/" CACHE STRING
    "Where the README's screenshots are published for software centres")

# The game looks for its data this far from its own folder when it is not
# started beside Media/.
file(RELATIVE_PATH data_from_bin "${CMAKE_INSTALL_PREFIX}/${QUILLOMERE_INSTALL_BINDIR}"
  "${CMAKE_INSTALL_PREFIX}/${QUILLOMERE_INSTALL_DATADIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/files/places.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QUILLOMERE_DATA_FROM_BIN="${data_from_bin}")

set(QUILLOMERE_APP_ID "net.quillomere.Quillomere")
set(QUILLOMERE_MAINTAINER "The Quillomere developers <developers@quillomere.net>")
# The date of this version's release, for the metainfo and the changelog.
set(QUILLOMERE_RELEASE_DATE "2026-12-13")

set(dist ${CMAKE_SOURCE_DIR}/dist)
set(staged ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${staged})

# The icons are drawn by tools/make_icon from the game's own polygon code.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${staged}/icons/${size}x${size}/apps/quillomere.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icon ${staged}/icons ${icon_sizes}
  DEPENDS make_icon
  COMMENT "Drawing the icons")

# Manual page and changelog gzipped as Debian ships them: best compression,
# no name or time stamp inside, so the package is the same on every build.
add_custom_command(OUTPUT ${staged}/quillomere.6.gz
  COMMAND gzip -9n -c ${dist}/quillomere.6 > ${staged}/quillomere.6.gz
  DEPENDS ${dist}/quillomere.6)
configure_file(${dist}/changelog.in ${staged}/changelog @ONLY)
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND gzip -9n -c ${staged}/changelog > ${staged}/changelog.gz
  DEPENDS ${staged}/changelog)
add_custom_target(desktop_files ALL
  DEPENDS ${icon_files} ${staged}/quillomere.6.gz ${staged}/changelog.gz)

set(QUILLOMERE_EXEC "${CMAKE_INSTALL_PREFIX}/${QUILLOMERE_INSTALL_BINDIR}/quillomere")
configure_file(${dist}/quillomere.desktop.in ${staged}/${QUILLOMERE_APP_ID}.desktop @ONLY)
configure_file(${dist}/quillomere.metainfo.xml.in ${staged}/${QUILLOMERE_APP_ID}.metainfo.xml
  @ONLY)

install(TARGETS quillomere RUNTIME DESTINATION ${QUILLOMERE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Media DESTINATION ${QUILLOMERE_INSTALL_DATADIR})
install(FILES ${staged}/${QUILLOMERE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${staged}/${QUILLOMERE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${staged}/icons/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${staged}/quillomere.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/changelog.gz ${dist}/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillomere)

# The .deb. Its dependencies come from the libraries the binary links
# (dpkg-shlibdeps), not from a list kept by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillomere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillomere developers")
set(CPACK_PACKAGE_CONTACT ${QUILLOMERE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view game of a rolling polygon and its story")
# The synopsis above is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "You roll a filled polygon through thirteen screens laid side by side, and on
every screen it tells a little more of its story: a shape that was classed as
a square, doubted it, and became itself. Each screen draws its line of the
story in its shapes, and some ask something of the roll: let go of jump to
drop through a hole or pass under a costume, hop a dot, choose a road at a
fork. One calm track loops in the background.
.
Keyboard or game controller; the window scales with crisp pixels.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLOMERE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped as Debian strips, comment and note sections too.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/strip_game.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
