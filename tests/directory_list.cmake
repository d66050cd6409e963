# The fake file system serves every test that needs a volume this machine cannot produce.
if(NOT TARGET dirpad_test_support)
  add_library(dirpad_test_support STATIC support/fake_file_system.cpp)
  target_include_directories(dirpad_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(dirpad_test_support PUBLIC dirpad_core)
  dirpad_warnings(dirpad_test_support)
endif()

add_dirpad_test(path_syntax_test SOURCES navigator/path_syntax_test.cpp)
add_dirpad_test(directory_list_test SOURCES navigator/directory_list_test.cpp
  DEPENDS dirpad_test_support)
add_dirpad_test(directory_list_disk_test SOURCES navigator/directory_list_disk_test.cpp)
add_dirpad_test(directory_list_box_test SOURCES ui/directory_list_box_test.cpp QT)
