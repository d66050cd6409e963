#include "navigator/mask.h"

#include <cwctype>

namespace dirpad::navigator {

namespace {

// Bytes that do not decode are kept apart from every real character in this private range.
constexpr char32_t kUndecodedBase = 0x10FF00;

} // namespace

std::u32string foldForMatching(std::string_view text, const CodePage& codePage)
{
    std::u32string out;
    out.reserve(text.size());
    // In an East Asian double-byte code page only A to Z are folded, as in every other
    // comparison there.
    const bool asciiOnly = codePage.isEastAsian() && codePage.isMultiByte();
    for (std::size_t i = 0; i < text.size();) {
        const CodePageChar c = codePage.decodeAt(text, i);
        const char32_t code = c.code();
        if (!c.valid())
            out.push_back(kUndecodedBase + code);
        else if (asciiOnly)
            out.push_back((code >= U'A' && code <= U'Z') ? code - U'A' + U'a' : code);
        else
            out.push_back(static_cast<char32_t>(std::towlower(static_cast<wint_t>(code))));
        i += c.bytes();
    }
    return out;
}

Pattern::Pattern(std::string_view pattern, const CodePage& codePage)
    : m_codePage(&codePage)
    , m_pattern(foldForMatching(pattern, codePage))
{
    m_empty = m_pattern.empty();
    m_all = m_pattern == U"*" || m_pattern == U"*.*";
    m_dotStarTail = m_pattern.size() >= 2 && m_pattern.ends_with(U".*");
}

bool Pattern::matches(std::string_view name) const
{
    if (m_empty)
        return false;
    if (m_all)
        return true;
    return matchesFolded(foldForMatching(name, *m_codePage));
}

// The usual linear wildcard walk over m_pattern[0, patternEnd): on a mismatch go back to just
// after the last "*" and let it swallow one more character.
bool Pattern::matchesUpTo(const std::u32string& name, std::size_t patternEnd) const
{
    std::size_t p = 0, n = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        // A "*" is a wildcard before it is a character, also where the name holds a "*".
        if (p < patternEnd && m_pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (p < patternEnd && (m_pattern[p] == U'?' || m_pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < patternEnd && m_pattern[p] == U'*')
        ++p;
    return p == patternEnd;
}

bool Pattern::matchesFolded(const std::u32string& name) const
{
    return matchesUpTo(name, m_pattern.size())
        || (m_dotStarTail && matchesUpTo(name, m_pattern.size() - 2));
}

std::vector<std::string> splitMask(std::string_view mask, const CodePage& codePage)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = codePage.findChar(mask, ';', start);
        if (semicolon == std::string_view::npos) {
            patterns.emplace_back(mask.substr(start));
            return patterns;
        }
        patterns.emplace_back(mask.substr(start, semicolon - start));
        start = semicolon + 1;
    }
}

bool matchesPattern(std::string_view name, std::string_view pattern, const CodePage& codePage)
{
    return Pattern(pattern, codePage).matches(name);
}

} // namespace dirpad::navigator
