// The ANSI code page as the system has it. The Windows tests run in code page 950 (Big5), where a
// trail byte may have the backslash's code: such a byte is part of its character, never a path
// separator, and a character that the code page lacks is refused rather than written as "?".
#include "base/code_page.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace dirpad {
namespace {

// 功 (U+529F) is A5 5C in Big5: its second byte is the backslash's code.
const std::string kGong = "\xA5\x5C";

class CodePage950 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != 950)
            GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 950 (run with "
                         << "LC_ALL=zh_TW.BIG5 under Wine)";
    }
    const CodePage m_page = CodePage::current();
};

TEST_F(CodePage950, DescribesTheSystemCodePage)
{
    EXPECT_EQ(m_page.codeSet(), "CP950");
    EXPECT_TRUE(m_page.isMultiByte());
    EXPECT_TRUE(m_page.isEastAsian());
    EXPECT_FALSE(m_page.isUtf8());
}

struct Step {
    const char* name;
    std::string text;
    std::vector<std::size_t> lengths; // the bytes of each character, in order
};

TEST_F(CodePage950, StepsByWholeCharacters)
{
    const std::vector<Step> steps = {
        {"ascii", "a\\b", {1, 1, 1}},
        {"trail byte is a backslash", kGong + "\\", {2, 1}},
        {"two Big5 characters", "\xB3\x5C" + kGong, {2, 2}},
        {"lead byte cut off at the end", "a\xA5", {1, 1}},
        {"lead byte before a control byte", "\xA5\x0A", {1, 1}},
        {"a byte that leads nothing", "\x80z", {1, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i < step.text.size(); i += lengths.back())
            lengths.push_back(m_page.charLength(std::string_view(step.text).substr(i)));
        EXPECT_EQ(lengths, step.lengths);
    }
}

TEST_F(CodePage950, TrailBackslashIsNoSeparator)
{
    const std::string path = "c:\\" + kGong + "\\x";
    EXPECT_EQ(m_page.findLastChar(path, '\\'), 5u);
    EXPECT_EQ(m_page.findChar(path, '\\', 3), 5u);
    EXPECT_EQ(m_page.findChar(kGong, '\\'), std::string_view::npos);
    EXPECT_EQ(m_page.lastCharStart(kGong), 0u);
}

TEST_F(CodePage950, DecodesAndRefuses)
{
    const CodePageChar gong = m_page.decodeAt(kGong, 0);
    EXPECT_TRUE(gong.valid());
    EXPECT_EQ(gong.code(), U'\u529F');
    EXPECT_EQ(gong.bytes(), 2u);
    EXPECT_FALSE(m_page.decodeAt("\xFF", 0).valid());

    struct Write {
        const char* name;
        char32_t c;
        bool held;
        std::string bytes;
    };
    const std::vector<Write> writes = {
        {"gong", U'\u529F', true, kGong},
        {"xu", U'\u8A31', true, "\xB3\x5C"},
        {"ascii", U'A', true, "A"},
        {"e acute: no best fit to e", U'\u00E9', false, ""},
        {"fullwidth A: no best fit to A", U'\uFF21', true, "\xA2\xCF"},
        {"hiragana a: not in Big5", U'\u3042', false, ""},
        {"emoji beyond the BMP", U'\U0001F600', false, ""},
        {"lone surrogate", char32_t {0xD800}, false, ""},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        std::string out;
        EXPECT_EQ(m_page.appendChar(out, w.c), w.held);
        EXPECT_EQ(out, w.bytes);
    }
    EXPECT_EQ(m_page.fromUnicode(U"a\u00E9\u529F"), "a" + kGong);
}

TEST_F(CodePage950, FoldsOnlyAsciiLettersAndKeepsTrailBytes)
{
    // B3 5A: a Big5 character whose trail byte is "Z"; it must not be folded to B3 7A.
    const std::string trailZ = "\xB3\x5A";
    EXPECT_EQ(m_page.toLower("ABC" + trailZ + "Z"), "abc" + trailZ + "z");
    EXPECT_TRUE(m_page.equalsNoCase("Readme.TXT", "README.txt"));
    EXPECT_FALSE(m_page.equalsNoCase(trailZ, "\xB3\x7A"));
    EXPECT_TRUE(m_page.startsWithNoCase(kGong + "Ab", kGong + "a"));
    EXPECT_FALSE(m_page.startsWithNoCase(kGong, "\xA5"));
}

TEST_F(CodePage950, ComparesAsTheSystemSorts)
{
    EXPECT_EQ(m_page.compareNoCase("abc", "ABC") == 0, false); // ties broken by the bytes
    EXPECT_LT(m_page.compareNoCase("apple", "Banana"), 0);
    EXPECT_LT(m_page.compareNoCase("a", "B"), 0);
    EXPECT_GT(m_page.compareNoCase("b", "A"), 0);
    // The order agrees with CompareStringA's, case ignored.
    const std::vector<std::string> names = {"zeta", "Alpha", kGong, "beta", "\xB3\x5C", "_x"};
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            const int system = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                   static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()))
                - CSTR_EQUAL;
            if (system != 0) {
                SCOPED_TRACE(a + " vs " + b);
                EXPECT_EQ(m_page.compareNoCase(a, b) < 0, system < 0);
            }
        }
    }
}

// The same rules in each code page that the tests are run in (950 above; 932, 936 and UTF-8 in
// prefixes of their own): characters are stepped over whole, a backslash inside one is no
// separator, and a character that the code page lacks is refused.
struct PageCase {
    UINT codePage;
    std::string text; // characters of several lengths
    std::vector<std::size_t> lengths; // the bytes of each
    std::string path; // a path whose last backslash is at `lastSeparator`
    std::size_t lastSeparator;
    char32_t held; // a character beyond ASCII that the page holds
    std::string heldBytes;
    char32_t lacking; // one that it lacks
};

TEST(CodePageOfTheSystem, StepsAndRefusesInEachCodePage)
{
    const std::vector<PageCase> cases = {
        // 表 95 5C, half-width katakana A (B1) in one byte, ソ 83 5C.
        {932,
            "\x95\x5C\xB1"
            "a\x83\x5C",
            {2, 1, 1, 2}, "c:\\\x95\x5C\\x", 5, U'\u8868', "\x95\x5C", U'\uAC00'},
        // 刓 84 5C, 乗 81 5C; Hangul is not in GBK.
        {936,
            "\x84\x5C"
            "a\x81\x5C",
            {2, 1, 2}, "c:\\\x84\x5C\\x", 5, U'\u5213', "\x84\x5C", U'\uAC00'},
        // 許 in three bytes, an emoji in four; only what is no character at all is lacking.
        {65001,
            "\xE8\xA8\xB1"
            "a\xF0\x9F\x98\x80",
            {3, 1, 4}, "c:\\\xE8\xA8\xB1\\x", 6, U'\u8A31', "\xE8\xA8\xB1", char32_t {0xD800}},
    };
    const UINT acp = GetACP();
    const auto row = std::find_if(
        cases.begin(), cases.end(), [acp](const PageCase& c) { return c.codePage == acp; });
    if (row == cases.end())
        GTEST_SKIP() << "no row for code page " << acp;
    const CodePage page = CodePage::current();
    EXPECT_TRUE(page.isMultiByte());
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < row->text.size(); i += lengths.back())
        lengths.push_back(page.charLength(std::string_view(row->text).substr(i)));
    EXPECT_EQ(lengths, row->lengths);
    EXPECT_EQ(page.findLastChar(row->path, '\\'), row->lastSeparator);
    std::string out;
    EXPECT_TRUE(page.appendChar(out, row->held));
    EXPECT_EQ(out, row->heldBytes);
    out.clear();
    EXPECT_FALSE(page.appendChar(out, row->lacking));
    EXPECT_EQ(out, "");
    const CodePageChar decoded = page.decodeAt(row->heldBytes, 0);
    EXPECT_TRUE(decoded.valid());
    EXPECT_EQ(decoded.code(), row->held);
}

} // namespace
} // namespace dirpad
