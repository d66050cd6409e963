#include "base/code_page.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <type_traits>
#include <vector>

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
    return false;
}

// The characters of a byte string. A byte that does not decode becomes invalid(byte), so that
// every byte keeps a place; a NUL byte stays a NUL character.
template <class Char, class Invalid>
std::basic_string<Char> decode(const CodePage& page, std::string_view text, Invalid invalid)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePageChar c = page.decodeAt(text, i);
        out.push_back(
            c.valid() ? static_cast<Char>(c.code()) : invalid(static_cast<unsigned char>(text[i])));
        i += c.bytes();
    }
    return out;
}

// Wide characters for comparisons; a byte that does not decode becomes U+DC00 + byte, so every
// byte keeps a place in the comparison.
std::wstring widen(const CodePage& page, std::string_view text)
{
    return decode<wchar_t>(
        page, text, [](unsigned char byte) { return static_cast<wchar_t>(0xDC00 + byte); });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool CodePage::isEastAsianCodeSet(std::string_view codeSet)
{
    // "euc" takes in every EUC code set (EUC-JP, EUC-KR, EUC-TW, EUC-CN), "big5" Big5-HKSCS too.
    static constexpr std::string_view kCodeSets[] = {"big5", "gbk", "gb2312", "gb18030", "euc",
        "shift_jis", "sjis", "cp932", "cp936", "cp949", "cp950", "uhc", "johab"};
    return std::any_of(std::begin(kCodeSets), std::end(kCodeSets),
        [&](std::string_view name) { return containsNoCase(codeSet, name); });
}

CodePageChar CodePage::decodeBeyondAscii(std::string_view text)
{
    wchar_t wc = 0;
    std::mbstate_t state {};
    const std::size_t n = std::mbrtowc(&wc, text.data(), text.size(), &state);
    if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
        return {static_cast<unsigned char>(text[0]), 1, false};
    return {static_cast<char32_t>(wc), static_cast<std::uint32_t>(n), true};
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

std::size_t CodePage::charLength(std::string_view text) const
{
    if (m_maxCharBytes == 1 || static_cast<unsigned char>(text[0]) < 0x80)
        return 1;
    return decodeBeyondAscii(text).bytes();
}

std::size_t CodePage::findChar(std::string_view text, char c, std::size_t from) const
{
    if (!isMultiByte() || m_utf8) {
        // No trail byte of UTF-8 is below 0x80, so a plain byte search is a character search.
        return text.find(c, from);
    }
    for (std::size_t i = from; i < text.size(); i += charLength(text.substr(i))) {
        if (text[i] == c)
            return i;
    }
    return std::string_view::npos;
}

std::size_t CodePage::findLastChar(std::string_view text, char c) const
{
    if (!isMultiByte() || m_utf8)
        return text.rfind(c);
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += charLength(text.substr(i))) {
        if (text[i] == c)
            found = i;
    }
    return found;
}

std::size_t CodePage::lastCharStart(std::string_view text) const
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(text.substr(i)))
        last = i;
    return last;
}

std::string CodePage::sortKeyNoCase(std::string_view text) const
{
    if (m_codePointOrder) {
        // Ties between names that differ only in case are broken by the bytes themselves.
        std::string key;
        key.reserve(2 * text.size() + 1);
        if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
            for (char c : text)
                key.push_back(asciiLower(c));
        } else {
            key = toLower(text);
            key.reserve(key.size() + text.size() + 1);
        }
        key.push_back('\0');
        key.append(text);
        return key;
    }
    std::wstring wide = widen(*this, text);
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

int CodePage::compareNoCase(std::string_view a, std::string_view b) const
{
    return sortKeyNoCase(a).compare(sortKeyNoCase(b));
}

bool CodePage::equalsNoCase(std::string_view a, std::string_view b) const
{
    // toLower steps by whole characters, so a trail byte that has the value of a capital letter
    // in a double-byte code page is never folded.
    return toLower(a) == toLower(b);
}

bool CodePage::startsWithNoCase(std::string_view text, std::string_view prefix) const
{
    // The prefix must end where a character of the text ends: the lead byte of a double-byte
    // character alone is not the start of that character.
    std::size_t end = 0;
    while (end < prefix.size() && end < text.size())
        end += charLength(text.substr(end));
    if (end != prefix.size())
        return false;
    return toLower(text.substr(0, end)) == toLower(prefix);
}

std::u32string CodePage::toUnicode(std::string_view text) const
{
    return decode<char32_t>(*this, text, [](unsigned char) { return U'\uFFFD'; });
}

std::string CodePage::fromUnicode(std::u32string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        (void)appendChar(out, c);
    return out;
}

std::string CodePage::toLower(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    if (!isMultiByte()) {
        for (char c : text)
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return out;
    }
    if (m_eastAsian) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = charLength(text.substr(i));
            if (n == 1)
                out.push_back(asciiLower(text[i]));
            else
                out.append(text.substr(i, n));
            i += n;
        }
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
