// Text where it meets the Win32 API's wide functions: bytes of the ANSI code page, or characters,
// turned into UTF-16 and back.
#pragma once

#include <string>
#include <string_view>

namespace dirpad::front_win32 {

// Bytes of the ANSI code page as UTF-16; a byte that does not decode becomes U+FFFD.
[[nodiscard]] std::wstring widen(std::string_view bytes);
[[nodiscard]] std::wstring utf16(std::u32string_view text);
// UTF-16 as characters; a lone surrogate stands for itself.
[[nodiscard]] std::u32string fromUtf16(std::wstring_view text);

} // namespace dirpad::front_win32
