# The whole program in a real window on a private X server; skipped without Xvfb or xdotool.
add_test(NAME whole_program
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/whole_program.sh $<TARGET_FILE:dirpad>)
set_tests_properties(whole_program PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The editor's text is readable in the real window, in UTF-8 and in a double-byte locale.
foreach(locale_name C.UTF-8 zh_TW.BIG5)
  add_test(NAME editor_text_height_${locale_name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/editor_text_height.sh $<TARGET_FILE:dirpad> ${locale_name})
  set_tests_properties(editor_text_height_${locale_name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
add_test(NAME middle_click_paste
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/middle_click_paste.sh $<TARGET_FILE:dirpad>)
set_tests_properties(middle_click_paste PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
add_test(NAME big5_typing
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/big5_typing.sh $<TARGET_FILE:dirpad>)
set_tests_properties(big5_typing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# The desktop file names the window's class, and the window carries the title as its icon name.
add_test(NAME window_class
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/window_class.sh $<TARGET_FILE:dirpad>
    ${CMAKE_SOURCE_DIR}/resources/dirpad.desktop)
set_tests_properties(window_class PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
