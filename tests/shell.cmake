# Tests of this area: add_dirpad_test(...) calls.
