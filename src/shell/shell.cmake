list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application_title.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_scaling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_hotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locale_text.cpp
)
list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/termination_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xpm_image.cpp
  ${CMAKE_SOURCE_DIR}/resources/shell.qrc
)

# The desktop entry and the icon, for the window list and the desktop's menus.
install(FILES ${CMAKE_SOURCE_DIR}/resources/dirpad.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/dirpad.xpm
  DESTINATION share/icons/hicolor/32x32/apps)
