// File-name masks as the file list uses them: patterns with "*" and "?", joined by ";", matched
// by whole characters and without regard to letter case.
#pragma once

#include "base/code_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

// One pattern, prepared once and matched against many names.
class Pattern {
public:
    Pattern(std::string_view pattern, const CodePage& codePage);

    [[nodiscard]] bool matches(std::string_view name) const;

private:
    [[nodiscard]] bool matchesFolded(const std::u32string& name) const;
    [[nodiscard]] bool matchesUpTo(const std::u32string& name, std::size_t patternEnd) const;

    const CodePage* m_codePage;
    std::u32string m_pattern; // lower-cased characters; '*' and '?' are the wildcards
    bool m_empty = false; // an empty pattern matches nothing
    bool m_all = false; // "*" and "*.*" match every name without decoding it
    bool m_dotStarTail = false; // "name.*" also matches "name", as the system's search does
};

// The patterns of a mask in the order in which they stand, split at each ";" (a whole character).
[[nodiscard]] std::vector<std::string> splitMask(std::string_view mask, const CodePage& codePage);

// Does `name` match `pattern`? For one-off checks; a refill prepares each Pattern once.
[[nodiscard]] bool matchesPattern(
    std::string_view name, std::string_view pattern, const CodePage& codePage);

// Lower-cased characters of a text for matching; a byte that does not decode keeps a value of its
// own, so it matches only itself (and "?" or "*").
[[nodiscard]] std::u32string foldForMatching(std::string_view text, const CodePage& codePage);

} // namespace dirpad::navigator
