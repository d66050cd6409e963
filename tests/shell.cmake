# The shell's rules without a window.
add_dirpad_test(application_title_test SOURCES core/application_title_test.cpp)
add_dirpad_test(error_text_test SOURCES core/error_text_test.cpp)
add_dirpad_test(layout_scaling_test SOURCES core/layout_scaling_test.cpp)
add_dirpad_test(menu_hotkeys_test SOURCES core/menu_hotkeys_test.cpp)

# The real window offscreen.
add_dirpad_test(form_test SOURCES ui/form_test.cpp ui/form_test_support.h QT)
