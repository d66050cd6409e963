#include "base/code_page.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using dirpad::CodePage;

// Big5 characters whose trail byte has the value of a plain ASCII character.
const std::string kBig5Backslash = "\xB3\x5C"; // 許: trail byte "\"
const std::string kBig5Bar = "\xA6\x7C"; // 功-like: trail byte "|"
const std::string kBig5CapitalA = "\xA4\x41"; // trail byte "A"
const std::string kBig5SmallA = "\xA4\x61"; // trail byte "a", another character

TEST(code_page, utf8_steps_by_characters)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    EXPECT_TRUE(page.isUtf8());
    EXPECT_FALSE(page.isEastAsian());
    EXPECT_EQ(page.charLength("\xE6\xAA\x94x"), 3u);
    EXPECT_EQ(page.charLength("\xFFx"), 1u) << "an invalid byte is one character";
    EXPECT_EQ(page.charLength("\xE6\xAA"), 1u) << "a cut-off sequence is one character";
    EXPECT_EQ(page.lastCharStart("ab\xE6\xAA\x94"), 2u);
    EXPECT_EQ(page.findChar("a|b|c", '|', 2), 3u);
    EXPECT_EQ(page.findLastChar("a/b/c", '/'), 3u);
}

TEST(code_page, utf8_compares_without_case)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    EXPECT_TRUE(page.equalsNoCase("SYSTEM.INI", "system.ini"));
    EXPECT_TRUE(page.equalsNoCase("\xC3\x84rger", "\xC3\xA4rger")) << "Ä and ä";
    EXPECT_FALSE(page.equalsNoCase("a", "b"));
    // Names that differ only in case are not equal (both may sit in one directory) but keep one
    // order either way round, and sort together, before the next name in any case.
    EXPECT_NE(page.compareNoCase("Apple", "apple"), 0);
    EXPECT_EQ(page.compareNoCase("Apple", "apple") < 0, page.compareNoCase("apple", "Apple") > 0);
    EXPECT_LT(page.compareNoCase("Apple", "apricot"), 0);
    EXPECT_LT(page.compareNoCase("apple", "APRICOT"), 0);
    EXPECT_LT(page.compareNoCase("apple", "BANANA"), 0);
    EXPECT_GT(page.compareNoCase("Cherry", "banana"), 0);
    EXPECT_LT(page.sortKeyNoCase("apple"), page.sortKeyNoCase("Banana"));
    EXPECT_TRUE(page.startsWithNoCase("Notes.txt", "NO"));
    EXPECT_FALSE(page.startsWithNoCase("Notes.txt", "nx"));
    EXPECT_EQ(page.toLower("WIN.INI \xC3\x84"), "win.ini \xC3\xA4");
    // Bytes that do not decode stay as they are and keep names apart.
    EXPECT_EQ(page.toLower("A\xFF"), "a\xFF");
    EXPECT_NE(page.sortKeyNoCase("a\xFE"), page.sortKeyNoCase("a\xFF"));
}

TEST(code_page, utf8_round_trips_unicode)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    EXPECT_EQ(page.toUnicode("a\xE6\xAA\x94"), std::u32string(U"a\u6A94"));
    EXPECT_EQ(page.toUnicode("a\xFF"
                             "b"),
        std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(page.fromUnicode(U"a\u6A94"), "a\xE6\xAA\x94");
}

TEST(code_page, big5_finds_bytes_only_as_whole_characters)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const CodePage page = CodePage::current();
    EXPECT_TRUE(page.isEastAsian());
    EXPECT_TRUE(page.isMultiByte());
    EXPECT_EQ(page.charLength(kBig5Backslash), 2u);
    const std::string path = "C:\\" + kBig5Backslash;
    EXPECT_EQ(page.findLastChar(path, '\\'), 2u) << "the trail byte is no backslash";
    EXPECT_EQ(page.lastCharStart(path), 3u);
    const std::string filter = kBig5Bar + "|*.*";
    EXPECT_EQ(page.findChar(filter, '|'), 2u);
    EXPECT_EQ(page.findChar(kBig5Bar, '|'), std::string::npos);
    EXPECT_EQ(page.toUnicode(kBig5Backslash), std::u32string(U"\u8A31"));
    EXPECT_EQ(page.fromUnicode(U"\u8A31"), kBig5Backslash);
}

TEST(code_page, big5_folds_only_a_to_z)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const CodePage page = CodePage::current();
    EXPECT_TRUE(page.equalsNoCase("C:\\WORK", "c:\\work"));
    EXPECT_FALSE(page.equalsNoCase(kBig5CapitalA, kBig5SmallA))
        << "a trail byte with a capital letter's value is not a letter";
    EXPECT_EQ(page.toLower("AB" + kBig5CapitalA), "ab" + kBig5CapitalA);
    EXPECT_TRUE(page.startsWithNoCase(kBig5CapitalA + "X", kBig5CapitalA + "x"));
    EXPECT_FALSE(page.startsWithNoCase(kBig5CapitalA, "\xA4"))
        << "half a double-byte character is no prefix";
}

// One list of East Asian code sets serves the double-byte rules and the line-break scan.
TEST(code_page, east_asian_code_sets_by_name)
{
    struct Row {
        const char* codeSet;
        bool eastAsian;
    };
    const Row rows[] = {{"BIG5", true}, {"BIG5-HKSCS", true}, {"GBK", true}, {"GB2312", true},
        {"GB18030", true}, {"EUC-JP", true}, {"eucJP", true}, {"EUC-KR", true}, {"EUC-TW", true},
        {"SHIFT_JIS", true}, {"SJIS", true}, {"CP950", true}, {"UHC", true}, {"JOHAB", true},
        {"UTF-8", false}, {"ISO-8859-1", false}, {"ANSI_X3.4-1968", false}, {"KOI8-R", false},
        {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codeSet);
        EXPECT_EQ(CodePage::isEastAsianCodeSet(row.codeSet), row.eastAsian);
    }
}

} // namespace
