/*
 * Converts whole strings between code points and UTF-16 units, leaving lone surrogates unchanged
 * both ways.
 */
#include "base/utf16.h"

namespace dirpad::utf16 {

std::u16string fromChars(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        put(c, [&out](char16_t unit) { out.push_back(unit); });
    return out;
}

std::u32string toChars(std::u16string_view units)
{
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // D83D followed by DE00 becomes U+1F600; the bound check keeps a high surrogate at the end
        // from reading past the text.
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            out.push_back(combine(unit, units[i + 1]));
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

} // namespace dirpad::utf16
