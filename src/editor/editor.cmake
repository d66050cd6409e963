list(APPEND DIRPAD_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/text_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaded_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_chars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/char_offset_index.cpp
  # The file access that the editor alone uses; it belongs to the platform layer.
  ${CMAKE_CURRENT_LIST_DIR}/../platform/file_io.cpp
)
list(APPEND DIRPAD_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/glyph_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_accessible.cpp
)
