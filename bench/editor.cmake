add_dirpad_bench(text_format_bench SOURCES text_format_bench.cpp)
# Loading, saving and editing large texts in the core, without a window.
add_dirpad_bench(load_save_bench SOURCES load_save_bench.cpp)
add_dirpad_bench(text_store_bench SOURCES text_store_bench.cpp)
# The editor control's goals, in a window drawn offscreen.
add_dirpad_bench(memo_bench SOURCES memo_bench.cpp QT)
target_link_libraries(memo_bench PRIVATE Qt6::Test)
