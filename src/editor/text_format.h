// The text file format of the editor: a file's bytes become the editor's text by cutting at the
// first NUL and turning every line break (LF, lone CR, CR LF) into CR LF, stepping over
// multi-byte characters whole so that a CR or LF byte inside one is never taken for a break.
// The rule itself is loaded_text.h's, which a load applies in place; these apply it to bytes
// from elsewhere (the clipboard, a test).
#pragma once

#include "base/code_page.h"
#include "editor/line_breaks.h"
#include "platform/file_io.h"

#include <string>
#include <string_view>

namespace dirpad::editor {

// The editor's text of `bytes`: the rule applied to the bytes before the first NUL.
[[nodiscard]] std::string textFromFileBytes(std::string_view bytes, const CodePage& page);

// The same for a buffer read from a file, in that buffer: a text whose breaks are all CR LF
// already is handed back as it is, and any other grows where it lies.
[[nodiscard]] platform::FileBytes textFromFileBytes(
    platform::FileBytes bytes, const CodePage& page);

} // namespace dirpad::editor
