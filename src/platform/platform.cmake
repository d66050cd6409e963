list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/code_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_system.cpp
)
