# What `cmake --install` puts where, and the Debian package that `cmake --build BUILD --target
# package` makes of it (CPack's DEB generator). The version is the project's, set once in the
# top-level CMakeLists.txt.
include(GNUInstallDirs)

set(DIRPAD_VERSION ${PROJECT_VERSION})
set(DIRPAD_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

install(TARGETS dirpad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry and the icons, for the window list and the desktop's menus: the drawing at
# every size that desktops ask for, and the drawing itself for any other size.
install(FILES ${CMAKE_SOURCE_DIR}/resources/dirpad.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/dirpad.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}/dirpad.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/resources/dirpad.metainfo.xml
  ${DIRPAD_PACKAGE_FILES}/dirpad.metainfo.xml @ONLY)
install(FILES ${DIRPAD_PACKAGE_FILES}/dirpad.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go compressed, as Debian's policy asks; gzip -n keeps
# the package the same from one build to the next.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/resources/dirpad.1 ${DIRPAD_PACKAGE_FILES}/dirpad.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/debian/changelog
  ${DIRPAD_PACKAGE_FILES}/changelog @ONLY)
foreach(file dirpad.1 changelog)
  add_custom_command(OUTPUT ${DIRPAD_PACKAGE_FILES}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${DIRPAD_PACKAGE_FILES}/${file} > ${DIRPAD_PACKAGE_FILES}/${file}.gz
    DEPENDS ${DIRPAD_PACKAGE_FILES}/${file} VERBATIM)
endforeach()
add_custom_target(dirpad_package_files ALL DEPENDS
  ${DIRPAD_PACKAGE_FILES}/dirpad.1.gz ${DIRPAD_PACKAGE_FILES}/changelog.gz)
install(FILES ${DIRPAD_PACKAGE_FILES}/dirpad.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DIRPAD_PACKAGE_FILES}/changelog.gz ${CMAKE_SOURCE_DIR}/resources/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dirpad)
set(CPACK_PACKAGE_VERSION ${DIRPAD_VERSION})
set(CPACK_PACKAGE_VENDOR "the dirpad developers")
set(CPACK_PACKAGE_CONTACT "dirpad developers <dirpad@dirpad.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's Wayland platform is a package of its own, which the toolkit only suggests; an
# install with its recommends (apt's default) brings it, so that dirpad runs natively on Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse directories and edit plain text files in place")
set(CPACK_PACKAGE_DESCRIPTION "dirpad is a small desktop tool with one window: on the right you pick a
volume, walk the directory tree and narrow the files with a filter; on the
left an editor holds the text of the file you opened, which you edit and save
back. It starts at once, never changes a byte you did not touch, and stays
responsive with huge files and directories of many thousands of entries.")
include(CPack)
