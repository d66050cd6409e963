// The code page on Linux: the code set of the C library's locale, read and written with
// mbrtowc and wcrtomb, compared with wcsxfrm and lower-cased with towlower.
#include "base/code_page.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <type_traits>

namespace dirpad {

namespace {

bool containsNoCase(std::string_view haystack, std::string_view needle)
{
    const auto* it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != haystack.end();
}

bool eastAsianLocale(std::string_view codeSet, std::string_view localeName)
{
    if (CodePage::isEastAsianCodeSet(codeSet))
        return true;
    static constexpr std::string_view kLanguages[] = {"zh", "ja", "ko"};
    return std::ranges::any_of(kLanguages, [localeName](std::string_view l) {
        return localeName.substr(0, 2) == l
            && (localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '.'
                || localeName[2] == '@');
    });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

CodePageChar CodePage::decodeBeyondAscii(std::string_view text)
{
    wchar_t wc = 0;
    std::mbstate_t state {};
    const std::size_t n = std::mbrtowc(&wc, text.data(), text.size(), &state);
    if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
        return CodePageChar::undecodable(static_cast<unsigned char>(text[0]));
    return CodePageChar::decoded(static_cast<char32_t>(wc), static_cast<std::uint32_t>(n));
}

bool CodePage::appendBeyondAscii(std::string& out, char32_t c)
{
    char buffer[MB_LEN_MAX];
    std::mbstate_t state {};
    const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
    if (n == static_cast<std::size_t>(-1))
        return false;
    out.append(buffer, n);
    return true;
}

CodePage CodePage::current()
{
    CodePage page;
    const char* codeSet = nl_langinfo(CODESET);
    page.m_codeSet = codeSet ? codeSet : "";
    page.m_maxCharBytes = static_cast<int>(MB_CUR_MAX);
    page.m_utf8 = containsNoCase(page.m_codeSet, "utf-8") || containsNoCase(page.m_codeSet, "utf8");
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    page.m_eastAsian = eastAsianLocale(page.m_codeSet, name ? name : "");
    // The C locales collate by code point, and UTF-8 keeps code point order in its bytes; there a
    // sort key needs no wcsxfrm.
    const char* collate = std::setlocale(LC_COLLATE, nullptr);
    const std::string_view collation = collate ? collate : "";
    page.m_codePointOrder
        = (collation == "C" || collation == "POSIX" || collation.starts_with("C."))
        && (page.m_utf8 || page.m_maxCharBytes == 1);
    return page;
}

std::string CodePage::collationKeyNoCase(std::string_view text) const
{
    // Wide characters for the comparison; a byte that does not decode becomes U+DC00 + byte, so
    // every byte keeps a place in it.
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePageChar c = decodeAt(text, i);
        wide.push_back(c.valid()
                ? static_cast<wchar_t>(c.code())
                : static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(text[i])));
        i += c.bytes();
    }
    for (wchar_t& wc : wide)
        wc = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc)));
    const std::size_t n = std::wcsxfrm(nullptr, wide.c_str(), 0);
    std::wstring key(n + 1, L'\0');
    (void)std::wcsxfrm(key.data(), wide.c_str(), n + 1);
    key.resize(n);
    // Ties in the collation are broken by the text itself, so the order is total and stable.
    key.push_back(L'\0');
    key += wide;
    // Big-endian bytes of each wide character keep the order of the wide characters.
    std::string bytes;
    bytes.reserve(key.size() * 4);
    for (wchar_t wc : key) {
        const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wc));
        bytes.push_back(static_cast<char>(u >> 24));
        bytes.push_back(static_cast<char>(u >> 16));
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u));
    }
    return bytes;
}

std::string CodePage::lowerOutsideEastAsia(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    if (!isMultiByte()) {
        for (char c : text)
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return out;
    }
    for (std::size_t i = 0; i < text.size();) {
        // In the C locales an ASCII letter lower-cases as in ASCII, without a round trip
        // through wide characters.
        if (m_codePointOrder && static_cast<unsigned char>(text[i]) < 0x80) {
            out.push_back(asciiLower(text[i]));
            ++i;
            continue;
        }
        const CodePageChar c = decodeAt(text, i);
        // Bytes that do not decode are kept as they are, and so is a character whose lower
        // case the code set cannot hold.
        const auto lower = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c.code())));
        if (!c.valid() || !appendChar(out, lower))
            out.append(text.substr(i, c.bytes()));
        i += c.bytes();
    }
    return out;
}

} // namespace dirpad
