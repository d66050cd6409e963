# The whole program in a real window on a private X server; skipped without Xvfb or xdotool.
add_test(NAME whole_program
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/whole_program.sh $<TARGET_FILE:dirpad>)
set_tests_properties(whole_program PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
