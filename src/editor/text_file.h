// Loading and saving the editor's text as a file of the text file format, raising the file
// error kinds with the user's message when the file cannot be opened, created or written.
#pragma once

#include "base/code_page.h"
#include "editor/loaded_text.h"
#include "platform/file_io.h"

#include <string>
#include <string_view>

namespace dirpad::editor {

class TextStore;

// The file's text after the NUL cut and the line-break rule, with its line index, made in one
// read and one scan in the buffer the file was read into. Throws EFOpenError when the file
// cannot be opened, EInOutError with the I/O error message when a read fails after the open
// (a file that only ends early gives the bytes read), and std::bad_alloc when it does not fit
// in memory; then nothing is left behind.
[[nodiscard]] LoadedText loadText(const std::string& path, const CodePage& page);

// Writes exactly the text to the file, piece by piece as the store holds it. Throws
// EFCreateError when the file cannot be opened for writing (it is then untouched) and
// EWriteError "Stream write error" when writing fails.
void saveText(const std::string& path, const TextStore& text);

} // namespace dirpad::editor
