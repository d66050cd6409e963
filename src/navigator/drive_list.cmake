list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/mountinfo.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/volumes.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/system_volumes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_list.cpp
)
list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/drive_combo_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_combo_box.h
  ${CMAKE_SOURCE_DIR}/resources/drives.qrc
)
