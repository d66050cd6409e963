add_dirpad_test(io_error_test SOURCES platform/io_error_test.cpp)
