# Tests of this area: add_dirpad_test(...) calls.
add_dirpad_test(text_format_test SOURCES editor/text_format_test.cpp)
add_dirpad_test(file_error_test SOURCES editor/file_error_test.cpp)
add_dirpad_test(file_io_test SOURCES platform/file_io_test.cpp)
add_dirpad_test(char_offset_index_test SOURCES editor/char_offset_index_test.cpp)
add_dirpad_test(memo_test SOURCES ui/memo_test.cpp QT)
add_dirpad_test(form_editor_test SOURCES ui/form_editor_test.cpp QT)
add_dirpad_test(text_store_test SOURCES editor/text_store_test.cpp)
add_dirpad_test(text_chars_test SOURCES editor/text_chars_test.cpp)
