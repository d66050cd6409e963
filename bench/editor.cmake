add_dirpad_bench(text_format_bench SOURCES text_format_bench.cpp)
add_dirpad_bench(memo_bench SOURCES memo_bench.cpp QT)
target_link_libraries(memo_bench PRIVATE Qt6::Test)
