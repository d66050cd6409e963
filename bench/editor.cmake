add_dirpad_bench(text_format_bench SOURCES text_format_bench.cpp)
# Loading, saving and editing large texts in the core, without a window.
add_dirpad_bench(load_save_bench SOURCES load_save_bench.cpp)
add_dirpad_bench(text_store_bench SOURCES text_store_bench.cpp)
# TODO: add memo_bench.cpp (QT, with Qt6::Test) once TMemo is our own control; it uses its API.
