// UTF-16 as the clipboard and the wide system calls hold text: a character above U+FFFF is a
// surrogate pair, a lone surrogate stands for itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dirpad::utf16 {

[[nodiscard]] constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
[[nodiscard]] constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
// The character of a high and a low surrogate.
[[nodiscard]] constexpr char32_t combine(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// How many units `c` takes: two above U+FFFF (up to U+10FFFF), else one.
[[nodiscard]] constexpr std::size_t length(char32_t c)
{
    return c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
}

// Hands `c` to `unit` (called with a char16_t) as one or two units.
template <typename Sink> void put(char32_t c, Sink&& unit)
{
    if (length(c) == 1) {
        unit(static_cast<char16_t>(c));
    } else {
        const char32_t v = c - 0x10000;
        unit(static_cast<char16_t>(0xD800 + (v >> 10)));
        unit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
}

[[nodiscard]] std::u16string fromChars(std::u32string_view text);
[[nodiscard]] std::u32string toChars(std::u16string_view units);

} // namespace dirpad::utf16
