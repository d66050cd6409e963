list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/drive_combo_box.cpp
)
