#include "base/utf16.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Utf16Case {
    const char* name;
    std::u32string chars;
    std::u16string units;
};

// Both ways: what a character becomes, and what the units read back as.
const Utf16Case kBothWays[] = {
    {"ascii and Big5 range", U"a中", u"a中"},
    {"last single unit", U"\uFFFF", u"\uFFFF"},
    {"first pair", U"\U00010000", u"\xD800\xDC00"},
    {"last pair", U"\U0010FFFF", u"\xDBFF\xDFFF"},
    {"pair between others", U"x\U0001F600y", u"x\xD83D\xDE00y"},
};

class Utf16BothWays : public ::testing::TestWithParam<Utf16Case> { };

TEST_P(Utf16BothWays, EncodesAndDecodes)
{
    const Utf16Case& c = GetParam();
    EXPECT_EQ(dirpad::utf16::fromChars(c.chars), c.units);
    EXPECT_EQ(dirpad::utf16::toChars(c.units), c.chars);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf16BothWays, ::testing::ValuesIn(kBothWays), [](const auto& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// A surrogate without its partner stands for itself; it never swallows its neighbour.
TEST(Utf16, LoneSurrogatesStandForThemselves)
{
    const std::u16string units = u"\xDC00\xD800x\xD800";
    EXPECT_EQ(dirpad::utf16::toChars(units), (std::u32string {0xDC00, 0xD800, U'x', 0xD800}));
    EXPECT_EQ(dirpad::utf16::fromChars(std::u32string {0xD800, U'x'}), u"\xD800x");
}

} // namespace
