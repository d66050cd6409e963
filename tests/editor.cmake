# Tests of this area: add_dirpad_test(...) calls.
add_dirpad_test(text_format_test SOURCES editor/text_format_test.cpp)
add_dirpad_test(loaded_text_test SOURCES editor/loaded_text_test.cpp)
add_dirpad_test(file_error_test SOURCES editor/file_error_test.cpp)
add_dirpad_test(file_io_test SOURCES platform/file_io_test.cpp)
add_dirpad_test(memo_test SOURCES ui/memo_test.cpp QT)
add_dirpad_test(form_editor_test SOURCES ui/form_editor_test.cpp QT)
