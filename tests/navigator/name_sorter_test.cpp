#include "navigator/file_list.h"
#include "navigator/name_sorter.h"
#include "support/locale_scope.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

using dirpad::CodePage;
using dirpad::navigator::FileList;
using dirpad::navigator::NameSorter;
using Names = std::vector<std::string>;

// Names that differ only in case, duplicates (as two patterns of a mask give), names that share
// more than eight bytes, a "_" that sorts after capitals but before small letters, and bytes
// beyond ASCII, valid or not in the locale's code set.
Names trickyNames()
{
    Names names {"b", "B", "a", "A", "a", "A.TXT", "a.txt", "a.TXT", "a.txt", "ab", "a_b", "aBc",
        "file0000001.txt", "FILE0000001.txt", "file00000010.txt", "file0000001", "Zeta", "zeta",
        "\xc3\xa9.txt", "\xc3\x89.TXT", "e.txt", "E.txt", "\xff\xfe", "\xb3\x5c.ini", "\xa4\x40",
        ""};
    std::mt19937 random(11);
    const char alphabet[] = "aAbB_.0";
    for (int i = 0; i < 300; ++i) {
        std::string name = i % 2 ? "Report-2024-" : "report-2024-";
        for (std::size_t c = random() % 6; c > 0; --c)
            name += alphabet[random() % (sizeof alphabet - 1)];
        names.push_back(name);
    }
    return names;
}

class NameSorterTest : public ::testing::TestWithParam<const char*> { };

// The sorter's order is the order of the code page's own sort keys, and names with equal keys
// keep the order in which they came.
TEST_P(NameSorterTest, orders_as_the_code_pages_sort_keys)
{
    dirpad::testing::LocaleScope locale(GetParam());
    if (!locale.ok())
        GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    const CodePage page = CodePage::current();
    const Names names = trickyNames();
    NameSorter sorter(page, FileList::kBusyPosition);
    for (const std::string& name : names)
        (void)sorter.add(name);
    Names expected = names;
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        return page.sortKeyNoCase(a) < page.sortKeyNoCase(b);
    });
    EXPECT_EQ(sorter.sorted().toVector(), expected);
}

// add() tells the name that lands at the position as sorted insertion one at a time would.
TEST_P(NameSorterTest, tells_the_name_that_lands_at_the_position)
{
    dirpad::testing::LocaleScope locale(GetParam());
    if (!locale.ok())
        GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    const CodePage page = CodePage::current();
    const Names names = trickyNames();
    Names keys;
    for (const std::string& name : names)
        keys.push_back(page.sortKeyNoCase(name));
    for (const std::size_t position : {std::size_t {0}, std::size_t {7}, std::size_t {100}}) {
        SCOPED_TRACE(position);
        NameSorter sorter(page, position);
        std::size_t landed = std::string::npos;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (sorter.add(names[i]) && landed == std::string::npos)
                landed = i;
        }
        EXPECT_EQ(landed, FileList::firstInsertionLandingAt(keys, position));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, NameSorterTest, ::testing::Values("C.UTF-8", "C", "en_US.ISO-8859-1", "zh_TW.BIG5"));

} // namespace
