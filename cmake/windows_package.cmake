# The installer and the portable archive of dirpad.exe, made by
#   cmake --build BUILD --target installer
# dirpad-<version>-setup.exe (NSIS, resources/windows/dirpad.nsi.in) and dirpad-<version>-win64.zip
# with dirpad.exe, the README and the docs folder it links to, both in the build folder. The
# version is the project's.
find_program(DIRPAD_MAKENSIS makensis)
find_program(DIRPAD_ZIP zip)
set(DIRPAD_SETUP_FILE ${CMAKE_BINARY_DIR}/dirpad-${PROJECT_VERSION}-setup.exe)
set(DIRPAD_ARCHIVE_FILE ${CMAKE_BINARY_DIR}/dirpad-${PROJECT_VERSION}-win64.zip)
# The program as it ships: without the debugging information of the build.
set(DIRPAD_EXE_FILE ${CMAKE_BINARY_DIR}/installer/dirpad.exe)
set(DIRPAD_README_FILE ${PROJECT_SOURCE_DIR}/README.md)
file(GLOB DIRPAD_DOC_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*)
list(SORT DIRPAD_DOC_FILES)
if(NOT DIRPAD_MAKENSIS OR NOT DIRPAD_ZIP)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo
      "makensis or zip is missing: bash scripts/setup.sh windows installs nsis and zip"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

# The installer's lines that put each of the docs into docs\ and take it away again.
set(DIRPAD_DOC_INSTALL "")
set(DIRPAD_DOC_UNINSTALL "")
set(doc_names "")
foreach(doc ${DIRPAD_DOC_FILES})
  get_filename_component(name ${doc} NAME)
  string(APPEND DIRPAD_DOC_INSTALL "  File \"/oname=${name}\" \"${doc}\"\n")
  string(APPEND DIRPAD_DOC_UNINSTALL "  Delete \"$INSTDIR\\docs\\${name}\"\n")
  list(APPEND doc_names docs/${name})
endforeach()
set(script ${CMAKE_BINARY_DIR}/installer/dirpad.nsi)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/dirpad.nsi.in ${script} @ONLY)
add_custom_command(OUTPUT ${DIRPAD_EXE_FILE}
  COMMAND ${CMAKE_STRIP} -o ${DIRPAD_EXE_FILE} $<TARGET_FILE:dirpad>
  DEPENDS dirpad)
add_custom_command(OUTPUT ${DIRPAD_SETUP_FILE}
  COMMAND ${DIRPAD_MAKENSIS} -V2 -NOCD ${script}
  DEPENDS ${script} ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE} ${DIRPAD_DOC_FILES} dirpad
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/installer
  COMMENT "Making dirpad-${PROJECT_VERSION}-setup.exe")
add_custom_command(OUTPUT ${DIRPAD_ARCHIVE_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DIRPAD_ARCHIVE_FILE}
  COMMAND ${DIRPAD_ZIP} -q -j -X ${DIRPAD_ARCHIVE_FILE} ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE}
  COMMAND ${DIRPAD_ZIP} -q -X ${DIRPAD_ARCHIVE_FILE} ${doc_names}
  DEPENDS ${DIRPAD_EXE_FILE} ${DIRPAD_README_FILE} ${DIRPAD_DOC_FILES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Making dirpad-${PROJECT_VERSION}-win64.zip")
add_custom_target(installer DEPENDS ${DIRPAD_SETUP_FILE} ${DIRPAD_ARCHIVE_FILE})
