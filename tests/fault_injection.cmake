# Faults injected into the editor's real load and save code, with the bytes on disk checked.
add_executable(fault_helper editor/fault_helper.cpp)
dirpad_warnings(fault_helper)
target_link_libraries(fault_helper PRIVATE dirpad_core)
add_dirpad_test(fault_injection_test SOURCES editor/fault_injection_test.cpp)
add_dependencies(fault_injection_test fault_helper)
