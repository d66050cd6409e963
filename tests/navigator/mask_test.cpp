/*
 * Checks the two halves of a file mask: splitMask cuts it at semicolons, and matchesPattern tests
 * one name against one of the resulting patterns. Both work by the characters of the code page
 * passed in, so the tests set a locale first and cover UTF-8 as well as Big5.
 */
#include "navigator/mask.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>

namespace {

using dirpad::CodePage;
using dirpad::navigator::matchesPattern;
using dirpad::navigator::splitMask;

struct MatchRow {
    const char* name;
    std::string pattern;
    std::string file;
    bool matches;
};

TEST(mask, matches_table)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    // A final ".*" also accepts a name without a dot, so "readme.*" matches "README" but not
    // "readme2". In "*a*b" against "xaxxab" the second star has to run past the later "a" to reach
    // "b". The literals with \xFF before "a" are in two parts because a hex escape would take the
    // "a" as another digit.
    const std::vector<MatchRow> rows = {
        {"star dot star, dotted", "*.*", "notes.txt", true},
        {"star dot star, no dot", "*.*", "README", true},
        {"star dot star, leading dot", "*.*", ".profile", true},
        {"star alone", "*", "README", true},
        {"extension, upper pattern", "*.INI", "setup.ini", true},
        {"extension, upper name", "*.INI", "SETUP.INI", true},
        {"extension, mixed", "*.INI", "System.Ini", true},
        {"extension must end", "*.INI", "win.ini.bak", false},
        {"extension, other", "*.INI", "notes.txt", false},
        {"extension, no dot", "*.INI", "INI", false},
        {"star matches none", "win*.ini", "win.ini", true},
        {"question one char", "?.txt", "a.txt", true},
        {"question not none", "?.txt", ".txt", false},
        {"question not two", "?.txt", "ab.txt", false},
        {"question multibyte char", "?.txt", "\xE6\xAA\x94.txt", true},
        {"question invalid byte", "?.txt", "\xFF.txt", true},
        {"name dot star, no dot", "readme.*", "README", true},
        {"name dot star, ext", "readme.*", "readme.md", true},
        {"name dot star, other", "readme.*", "readme2", false},
        {"backtracking", "*a*b", "xaxxab", true},
        {"backtracking fails", "*a*b", "xaxxa", false},
        {"star is a wildcard where the name holds a star", "a*", "a*b", true},
        {"star after a matched star in the name", "**\xFF*", "x*\xFF*y", true},
        {"non-ASCII fold", "\xC3\x84*", "\xC3\xA4rger", true},
        {"invalid byte matches itself", "\xFF*",
            "\xFF"
            "a",
            true},
        {"invalid byte not another", "\xFE*",
            "\xFF"
            "a",
            false},
        {"empty pattern", "", "anything", false},
        {"empty pattern, empty name", "", "", false},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The name is passed first and the pattern second, the reverse of their order in the row.
        EXPECT_EQ(matchesPattern(row.file, row.pattern, page), row.matches);
    }
}

TEST(mask, matches_big5_folding_only_a_to_z)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const CodePage page = CodePage::current();
    EXPECT_TRUE(matchesPattern("SETUP.INI", "*.ini", page));
    // Two characters that differ only in a trail byte of 'A' against 'a' stay apart.
    EXPECT_FALSE(matchesPattern("\xA4\x61.txt", "\xA4\x41.txt", page));
    // The question mark takes both bytes, 0xA4 and 0x41, as one character. Counted by bytes, the
    // name would be too long.
    EXPECT_TRUE(matchesPattern("\xA4\x41.txt", "?.txt", page)) << "one double-byte character";
}

struct SplitRow {
    const char* name;
    std::string mask;
    std::vector<std::string> patterns;
};

TEST(mask, splits_at_semicolons)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    // There is one more pattern than there are semicolons, so an empty mask gives one empty
    // pattern, not an empty vector. As an empty pattern matches no name, a trailing semicolon adds
    // no files.
    const std::vector<SplitRow> rows = {
        {"one", "*.INI", {"*.INI"}},
        {"two", "*.INI;*.txt", {"*.INI", "*.txt"}},
        {"empty", "", {""}},
        {"trailing", "*.c;", {"*.c", ""}},
        {"empty middle", "a;;b", {"a", "", "b"}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(splitMask(row.mask, page), row.patterns);
    }
}

} // namespace
