// The text file format of the editor: a file's bytes become the editor's text by cutting at the
// first NUL and turning every line break (LF, lone CR, CR LF) into CR LF, stepping over
// multi-byte characters whole so that a CR or LF byte inside one is never taken for a break.
#pragma once

#include "base/code_page.h"
#include "platform/file_io.h"

#include <string>
#include <string_view>

namespace dirpad::editor {

// The bytes before the first NUL, or all of them when there is none.
[[nodiscard]] std::string_view cutAtNul(std::string_view bytes);

// The line-break rule applied to `bytes` (which may hold NUL bytes; they are copied).
[[nodiscard]] std::string applyLineBreakRule(std::string_view bytes, const CodePage& page);

// The rule walked one character at a time; what applyLineBreakRule does for code pages where
// lineBreakBytesAreWholeCharacters is false.
[[nodiscard]] std::string applyLineBreakRuleByCharacters(
    std::string_view bytes, const CodePage& page);

// What a load puts into the editor: the rule applied to the bytes before the first NUL.
[[nodiscard]] std::string textFromFileBytes(std::string_view bytes, const CodePage& page);

// The same for a buffer read from a file. A text whose breaks are all CR LF already is handed
// back in its own buffer, and any other gets a buffer of exactly its size, so a large file costs
// no copy, or one, and never memory reserved on a guess.
[[nodiscard]] platform::FileBytes textFromFileBytes(
    platform::FileBytes bytes, const CodePage& page);

// Does a CR or LF byte never occur inside a multi-byte character of this code page? True for
// single-byte code pages, UTF-8 and the East Asian code sets, where every trail byte is 0x30 or
// above; there the rule can scan for the two bytes directly.
[[nodiscard]] bool lineBreakBytesAreWholeCharacters(const CodePage& page);

} // namespace dirpad::editor
