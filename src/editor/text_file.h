// Loading and saving the editor's text as a file of the text file format, raising the file
// error kinds with the user's message when the file cannot be opened, created or written.
#pragma once

#include "editor/loaded_text.h"
#include "editor/text_store.h"
#include "platform/code_page.h"
#include "platform/file_io.h"

#include <string>
#include <string_view>

namespace dirpad {

// The file's text after the NUL cut and the line-break rule. Throws EFOpenError when the file
// cannot be opened (a read that fails later gives the bytes read until then), and
// std::bad_alloc when it does not fit in memory.
[[nodiscard]] platform::FileBytes loadTextFile(const std::string& path, const CodePage& page);

// Writes exactly `bytes` to the file. Throws EFCreateError when the file cannot be opened for
// writing (it is then untouched) and EWriteError "Stream write error" when writing fails.
void saveTextFile(const std::string& path, std::string_view bytes);

// The file's text with its line index, as the text store takes it; errors as loadTextFile.
[[nodiscard]] LoadedText loadText(const std::string& path, const CodePage& page);

// Writes the store's pieces as they are; errors as saveTextFile.
void saveText(const std::string& path, const TextStore& text);

} // namespace dirpad
