/*
 * Converts text for the Win32 wide functions by way of whole characters: bytes are decoded to
 * char32_t first, then each character is written as one or two UTF-16 units.
 */
#include "controls/win32_text.h"

#include "base/code_page.h"
#include "base/utf16.h"

namespace dirpad::front_win32 {

std::wstring widen(std::string_view bytes)
{
    return utf16(CodePage::current().toUnicode(bytes));
}

std::wstring utf16(std::u32string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const char32_t c : text)
        utf16::put(c, [&out](char16_t unit) { out.push_back(static_cast<wchar_t>(unit)); });
    return out;
}

std::u32string fromUtf16(std::wstring_view text)
{
    return utf16::toChars(std::u16string(text.begin(), text.end()));
}

} // namespace dirpad::front_win32
