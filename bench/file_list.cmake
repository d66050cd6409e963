add_dirpad_bench(file_list_bench SOURCES file_list_bench.cpp QT)
