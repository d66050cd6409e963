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
add_dirpad_test(label_test SOURCES ui/label_test.cpp QT)

# The README's picture of the window: `QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# build/tests/dirpad_window_shot docs/window.png`. The test draws it into the build folder.
add_executable(dirpad_window_shot ui/window_shot.cpp)
dirpad_warnings(dirpad_window_shot)
set_target_properties(dirpad_window_shot PROPERTIES AUTOMOC ON)
target_link_libraries(dirpad_window_shot PRIVATE dirpad_ui Qt6::Test)
add_test(NAME window_shot COMMAND dirpad_window_shot ${CMAKE_BINARY_DIR}/window.png)
set_tests_properties(window_shot PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
