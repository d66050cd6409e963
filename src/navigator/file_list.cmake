list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_list.cpp
)
list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_list_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_combo_box.cpp
)
