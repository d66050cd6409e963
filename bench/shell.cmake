# Start-up of the window: build/shell_startup_bench (offscreen unless QT_QPA_PLATFORM says).
add_dirpad_bench(shell_startup_bench SOURCES shell_startup_bench.cpp QT)
target_link_libraries(shell_startup_bench PRIVATE Qt6::Test)
