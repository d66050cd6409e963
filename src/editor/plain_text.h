// The editor's text as other programs take it from the clipboard: decoded from the locale's code
// set into UTF-8 with CR LF breaks as LF (the X clipboard's text), or into UTF-16 with the
// breaks as they are (Windows's CF_UNICODETEXT), and a byte that starts no character of the
// code set as U+FFFD. The text is made only when a program asks for it, in one pass that sizes
// it and one that writes it into the single buffer the format needs.
#pragma once

#include "base/code_page.h"
#include "editor/text_store.h"

#include <cstdint>
#include <span>

namespace dirpad::editor {

// A UTF-8 character at the start of `text` (its first byte is 0x80 or above), as strictly as
// the C library takes it: no overlong forms, no surrogates, nothing beyond U+10FFFF. A sequence
// that is none of these, or is cut off by the end of `text`, is its first byte, not valid.
[[nodiscard]] CodePageChar decodeUtf8(std::string_view text);

// The length in bytes of the UTF-8 text of `copied`.
[[nodiscard]] std::uint64_t plainTextSize(const TextSnapshot& copied, const CodePage& page);
// Writes that text to `out`, which has room for plainTextSize bytes.
void writePlainText(const TextSnapshot& copied, const CodePage& page, std::span<char> out);

// The length in UTF-16 units of the UTF-16 text of `copied`, CR LF kept; a character beyond
// U+FFFF takes a surrogate pair.
[[nodiscard]] std::uint64_t plainTextUtf16Size(const TextSnapshot& copied, const CodePage& page);
// Writes that text to `out`, which has room for plainTextUtf16Size units.
void writePlainTextUtf16(const TextSnapshot& copied, const CodePage& page, std::span<char16_t> out);

} // namespace dirpad::editor
