# The shell's rules without a window.
add_dirpad_test(application_title_test SOURCES core/application_title_test.cpp)
add_dirpad_test(error_text_test SOURCES core/error_text_test.cpp)
add_dirpad_test(layout_scaling_test SOURCES core/layout_scaling_test.cpp)
add_dirpad_test(menu_hotkeys_test SOURCES core/menu_hotkeys_test.cpp)

# The real window offscreen.
add_dirpad_test(form_test SOURCES ui/form_test.cpp ui/form_test_support.h QT)

# The application object and start-up; the probe starts through the same code with a form that
# fails, which dirpad itself never does on purpose.
add_executable(shell_startup_probe ui/startup_probe.cpp)
dirpad_warnings(shell_startup_probe)
target_link_libraries(shell_startup_probe PRIVATE dirpad_ui)
add_dirpad_test(application_test SOURCES ui/application_test.cpp ui/form_test_support.h QT)
add_dependencies(application_test shell_startup_probe)

# The real program from outside.
add_dirpad_test(program_test SOURCES ui/program_test.cpp QT)
add_dependencies(program_test dirpad)
