#include "base/code_page.h"

#include <algorithm>
#include <cctype>

namespace dirpad {

namespace {

bool containsNoCase(std::string_view haystack, std::string_view needle)
{
    const auto* it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != haystack.end();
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
    return collationKeyNoCase(text);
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
    if (!m_eastAsian || !isMultiByte())
        return lowerOutsideEastAsia(text);
    std::string out;
    out.reserve(text.size());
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

} // namespace dirpad
