list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/directory_list_box.cpp
)
