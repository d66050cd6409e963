// The filter box without a window: its entries, the mask that each choice passes on, and
// type-ahead, with a clock passed in.
#include "navigator/filter_box.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dirpad;
using namespace dirpad::navigator;

namespace {

class View final : public FilterBoxView {
public:
    void showEntries(const std::vector<FilterEntry>& entries) override
    {
        rows.clear();
        for (const FilterEntry& entry : entries)
            rows.push_back(entry.shown);
    }
    void showChosen(std::optional<std::size_t> row) override { chosen = row; }

    std::vector<std::string> rows;
    std::optional<std::size_t> chosen;
};

class FilterBoxTest : public ::testing::Test {
protected:
    FilterBoxTest()
    {
        m_box.setFilter("All files (*.*)|*.*|INIfiles (*.INI)|*.INI");
        m_box.setMaskTaker([this](const std::string& mask) { m_masks.push_back(mask); });
    }

    View m_view;
    FilterBox m_box {m_view};
    std::vector<std::string> m_masks;
};

// The first showing builds the entries and chooses the first, passing no mask.
TEST_F(FilterBoxTest, FirstShowingChoosesTheFirstAndPassesNothing)
{
    m_box.shown(CodePage::current());
    EXPECT_EQ(m_view.rows, (std::vector<std::string> {"All files (*.*)", "INIfiles (*.INI)"}));
    EXPECT_EQ(m_view.chosen, 0U);
    EXPECT_TRUE(m_masks.empty());
    m_box.shown(CodePage::current());
    EXPECT_TRUE(m_masks.empty());
}

// Each choice passes its mask, also the choice of the entry chosen already; with none chosen the
// last entry is taken.
TEST_F(FilterBoxTest, ChoicesPassTheirMasks)
{
    m_box.shown(CodePage::current());
    m_box.choose(1);
    m_box.choose(0);
    m_box.choose(0);
    m_box.choose(std::nullopt);
    EXPECT_EQ(m_masks, (std::vector<std::string> {"*.INI", "*.*", "*.*", "*.INI"}));
    EXPECT_EQ(m_view.chosen, 1U);
}

TEST_F(FilterBoxTest, NoEntriesPassAllFiles)
{
    m_box.setFilter("no bar at all");
    m_box.shown(CodePage::current());
    EXPECT_TRUE(m_view.rows.empty());
    m_box.choose(std::nullopt);
    EXPECT_EQ(m_masks, std::vector<std::string> {"*.*"});
    EXPECT_EQ(m_view.chosen, std::nullopt);
}

// Type-ahead chooses and passes; Space stays the box's own; a pause starts a new prefix.
TEST_F(FilterBoxTest, TypeAhead)
{
    using Typed = FilterBox::Typed;
    m_box.shown(CodePage::current());
    EXPECT_EQ(m_box.type("i", 0), Typed::Taken);
    EXPECT_EQ(m_view.chosen, 1U);
    EXPECT_EQ(m_box.type(" ", 50), Typed::PassOn);
    EXPECT_EQ(m_box.type("x", 100), Typed::Taken); // "ix" matches nothing: no change
    EXPECT_EQ(m_box.type("a", 700), Typed::Taken);
    EXPECT_EQ(m_view.chosen, 0U);
    EXPECT_EQ(m_box.type("", 800), Typed::Taken);
    EXPECT_EQ(m_masks, (std::vector<std::string> {"*.INI", "*.*"}));
}

} // namespace
