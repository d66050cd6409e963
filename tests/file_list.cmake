# Tests of the file list and the filter box.
add_dirpad_test(mask_test SOURCES core/mask_test.cpp)
add_dirpad_test(filter_test SOURCES core/filter_test.cpp)
add_dirpad_test(file_list_test SOURCES core/file_list_test.cpp)
add_dirpad_test(file_list_box_test SOURCES ui/file_list_box_test.cpp QT)
add_dirpad_test(form_file_list_test SOURCES ui/form_file_list_test.cpp QT)
