// The code page on Windows: the system's ANSI code page (GetACP), read with IsDBCSLeadByteEx and
// MultiByteToWideChar, written with WideCharToMultiByte, compared by the sort keys of
// LCMapStringA and lower-cased with CharLowerBuffA. The C runtime's locale plays no part, so the
// program sees the code page that every other program of the session sees.
#include "base/code_page.h"

#include <string>
#include <windows.h>

namespace dirpad {

namespace {

struct AnsiCodePage {
    UINT id = CP_ACP;
    int maxCharBytes = 1;
};

// The ANSI code page is fixed for the life of a process, so it is asked once.
const AnsiCodePage& ansiCodePage()
{
    static const AnsiCodePage page = [] {
        AnsiCodePage p;
        p.id = GetACP();
        CPINFO info {};
        if (GetCPInfo(p.id, &info))
            p.maxCharBytes = static_cast<int>(info.MaxCharSize);
        return p;
    }();
    return page;
}

// A UTF-8 lead byte's length, or 0 for a byte that starts no character.
std::size_t utf8Length(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return 2;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 3;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    return 0;
}

// The character of `count` bytes, or nothing when the code page refuses them. The conversion
// is told to fail on an invalid sequence instead of making it U+FFFD or a look-alike.
bool decodeBytes(UINT codePage, const char* bytes, int count, char32_t& code)
{
    wchar_t wide[2];
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, count, wide, 2);
    if (n == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) {
        code = wide[0];
        return true;
    }
    if (n == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00
        && wide[1] <= 0xDFFF) {
        code = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00);
        return true;
    }
    return false;
}

// UTF-16 for one character; 0 for a surrogate or a value beyond Unicode.
int toUtf16(char32_t c, wchar_t (&wide)[2])
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    if (c < 0x10000) {
        wide[0] = static_cast<wchar_t>(c);
        return 1;
    }
    c -= 0x10000;
    wide[0] = static_cast<wchar_t>(0xD800 + (c >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

bool eastAsianLanguage()
{
    const LANGID language = PRIMARYLANGID(GetUserDefaultLangID());
    return language == LANG_CHINESE || language == LANG_JAPANESE || language == LANG_KOREAN;
}

} // namespace

CodePageChar CodePage::decodeBeyondAscii(std::string_view text)
{
    const AnsiCodePage& page = ansiCodePage();
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (page.id == CP_UTF8)
        length = utf8Length(lead);
    else if (page.maxCharBytes == 2 && IsDBCSLeadByteEx(page.id, lead))
        length = 2;
    char32_t code = 0;
    if (length == 0 || length > text.size()
        || !decodeBytes(page.id, text.data(), static_cast<int>(length), code))
        return CodePageChar::undecodable(lead);
    return CodePageChar::decoded(code, static_cast<std::uint32_t>(length));
}

bool CodePage::appendBeyondAscii(std::string& out, char32_t c)
{
    const AnsiCodePage& page = ansiCodePage();
    wchar_t wide[2];
    const int units = toUtf16(c, wide);
    if (units == 0)
        return false;
    char bytes[8];
    int n = 0;
    if (page.id == CP_UTF8) {
        // UTF-8 holds every character; the system takes no used-default flag for it.
        n = WideCharToMultiByte(CP_UTF8, 0, wide, units, bytes, sizeof bytes, nullptr, nullptr);
    } else {
        // No best fit ("A" for a fullwidth A) and no default character: a character that the code
        // page lacks is refused, so it can never be saved as "?".
        BOOL usedDefault = FALSE;
        n = WideCharToMultiByte(
            page.id, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes, nullptr, &usedDefault);
        if (usedDefault)
            return false;
    }
    if (n <= 0)
        return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
}

CodePage CodePage::current()
{
    const AnsiCodePage& ansi = ansiCodePage();
    CodePage page;
    page.m_codeSet = "CP" + std::to_string(ansi.id);
    page.m_maxCharBytes = ansi.id == CP_UTF8 ? 4 : ansi.maxCharBytes;
    page.m_utf8 = ansi.id == CP_UTF8;
    page.m_eastAsian = isEastAsianCodeSet(page.m_codeSet) || eastAsianLanguage();
    // The system's collation orders by its sort keys, never by code point.
    page.m_codePointOrder = false;
    return page;
}

std::string CodePage::collationKeyNoCase(std::string_view text) const
{
    // The user's sort order as CompareStringA with NORM_IGNORECASE has it, as a key whose byte
    // order is that order. An embedded NUL would end the text for the system: such a name
    // cannot exist on Windows, and the tie-break below still orders it.
    std::string key;
    if (!text.empty() && text.size() < 0x7FFFFFFF) {
        const int length = static_cast<int>(text.size());
        const int n = LCMapStringA(
            LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length, nullptr, 0);
        if (n > 0) {
            key.resize(static_cast<std::size_t>(n));
            const int written = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE,
                text.data(), length, reinterpret_cast<LPSTR>(key.data()), n);
            key.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
            // The key ends with a NUL of its own; the tie-break follows it.
            while (!key.empty() && key.back() == '\0')
                key.pop_back();
        }
    }
    // Ties in the collation are broken by the text itself, so the order is total and stable.
    key.push_back('\0');
    key.append(text);
    return key;
}

std::string CodePage::lowerOutsideEastAsia(std::string_view text) const
{
    // CharLowerBuffA lower-cases in the ANSI code page as the system's own lists do. It takes
    // whole characters of the code page, and leaves bytes that are no character as they are.
    std::string out(text);
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 0x40000000);
        CharLowerBuffA(out.data() + done, static_cast<DWORD>(chunk));
        done += chunk;
    }
    return out;
}

} // namespace dirpad
