// Loading and saving the editor's text as a file of the text file format, raising the file
// error kinds with the user's message when the file cannot be opened, created or written.
#pragma once

#include "base/code_page.h"
#include "editor/loaded_text.h"
#include "platform/file_io.h"

#include <string>
#include <string_view>

namespace dirpad::editor {

class FileDeadline;
class TextStore;

// The file's text after the NUL cut and the line-break rule, with its line index, made in one
// read and one scan in the buffer the file was read into. Throws EFOpenError when the file
// cannot be opened, EInOutError with the I/O error message when a read fails after the open
// (a file that only ends early gives the bytes read), and std::bad_alloc when it does not fit
// in memory; then nothing is left behind.
// With a deadline, the file's open and read run under it (file_deadline.h); when the user gives
// up, EFOpenError says that the volume did not answer, and the late bytes are dropped.
[[nodiscard]] LoadedText loadText(
    const std::string& path, const CodePage& page, FileDeadline* deadline = nullptr);

// Writes exactly the text to the file, piece by piece as the store holds it. Throws
// EFCreateError when the file cannot be opened for writing (it is then untouched) and
// EWriteError "Stream write error" when writing fails.
// With a deadline, the save runs under it on a sealed snapshot of the text; when the user gives
// up, EWriteError says that the save was not confirmed, whether or not it ends later.
void saveText(const std::string& path, const TextStore& text, FileDeadline* deadline = nullptr);

} // namespace dirpad::editor
