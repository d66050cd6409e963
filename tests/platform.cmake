# Tests of this area: add_dirpad_test(...) calls.
add_dirpad_test(io_error_test SOURCES platform/io_error_test.cpp)
add_dirpad_test(code_page_test SOURCES platform/code_page_test.cpp)
add_dirpad_test(posix_file_system_test SOURCES platform/posix_file_system_test.cpp)
add_dirpad_test(remote_links_test SOURCES platform/remote_links_test.cpp)
