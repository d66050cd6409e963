# The installer and the portable archive of dirpad.exe, made by
#   cmake --build BUILD --target installer
# dirpad-<version>-setup.exe (NSIS, resources/windows/dirpad.nsi.in) and dirpad-<version>-win64.zip
# with dirpad.exe and the README, both in the build folder. The version is the project's.
find_program(DIRPAD_MAKENSIS makensis)
find_program(DIRPAD_ZIP zip)
set(DIRPAD_SETUP_FILE ${CMAKE_BINARY_DIR}/dirpad-${PROJECT_VERSION}-setup.exe)
set(DIRPAD_ARCHIVE_FILE ${CMAKE_BINARY_DIR}/dirpad-${PROJECT_VERSION}-win64.zip)
# The program as it ships: without the debugging information of the build.
set(DIRPAD_EXE_FILE ${CMAKE_BINARY_DIR}/installer/dirpad.exe)
set(DIRPAD_README_FILE ${PROJECT_SOURCE_DIR}/README.md)
if(NOT DIRPAD_MAKENSIS OR NOT DIRPAD_ZIP)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo
      "makensis or zip is missing: bash scripts/setup.sh windows installs nsis and zip"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

set(script ${CMAKE_BINARY_DIR}/installer/dirpad.nsi)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/dirpad.nsi.in ${script} @ONLY)
add_custom_command(OUTPUT ${DIRPAD_EXE_FILE}
  COMMAND ${CMAKE_STRIP} -o ${DIRPAD_EXE_FILE} $<TARGET_FILE:dirpad>
  DEPENDS dirpad)
add_custom_command(OUTPUT ${DIRPAD_SETUP_FILE}
  COMMAND ${DIRPAD_MAKENSIS} -V2 -NOCD ${script}
  DEPENDS ${script} ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE} dirpad
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/installer
  COMMENT "Making dirpad-${PROJECT_VERSION}-setup.exe")
add_custom_command(OUTPUT ${DIRPAD_ARCHIVE_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DIRPAD_ARCHIVE_FILE}
  COMMAND ${DIRPAD_ZIP} -q -j -X ${DIRPAD_ARCHIVE_FILE} ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE}
  DEPENDS ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE}
  COMMENT "Making dirpad-${PROJECT_VERSION}-win64.zip")
add_custom_target(installer DEPENDS ${DIRPAD_SETUP_FILE} ${DIRPAD_ARCHIVE_FILE})
