/*
 * Carries text between the locale's code set, code points and UTF-8. A source caption takes two
 * steps, from UTF-8 to code points and then through the encoder, so its unsupported characters end
 * as question marks too.
 */
#include "base/locale_text.h"

#include "base/code_page.h"

namespace dirpad {

std::u32string decodeLocaleText(std::string_view bytes)
{
    return CodePage::current().toUnicode(bytes);
}

std::string encodeLocaleText(std::u32string_view text)
{
    const CodePage page = CodePage::current();
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (!page.appendChar(out, c))
            out.push_back('?');
    }
    return out;
}

// Source captions are valid UTF-8 written by us, so a small decoder is enough.
std::u32string decodeUtf8(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // For the bytes E2 80 A6, extra is 2 and the mask 0x0F leaves 2; the loop then shifts in 0
        // and 0x26, giving U+2026.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string localeCaption(std::string_view utf8)
{
    return encodeLocaleText(decodeUtf8(utf8));
}

} // namespace dirpad
