list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/path_syntax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directory_list.cpp
)
list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/directory_list_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directory_list_box.h
  ${CMAKE_CURRENT_LIST_DIR}/directory_list_box_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directory_list_box_rows.h
  ${CMAKE_CURRENT_LIST_DIR}/left_click_only.cpp
  ${CMAKE_CURRENT_LIST_DIR}/left_click_only.h
  ${CMAKE_SOURCE_DIR}/resources/folders.qrc
)
