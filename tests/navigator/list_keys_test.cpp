// Where each key moves a list's selection: by one, by a page of the rows shown less one, to either
// end, from no selection, and not at all past an end or in an empty list.
#include "navigator/list_keys.h"

#include <gtest/gtest.h>
#include <optional>

using dirpad::navigator::ListKey;
using dirpad::navigator::listKeyTarget;

namespace {

struct KeyCase {
    const char* name;
    ListKey key;
    std::optional<std::size_t> current;
    std::size_t count;
    std::size_t visibleRows;
    std::optional<std::size_t> target; // none: the selection stays
};

TEST(ListKeys, each_key_from_each_place)
{
    constexpr std::nullopt_t none = std::nullopt;
    const KeyCase cases[] = {
        // One entry at a time; Left and Right as Up and Down.
        {"Down moves one on", ListKey::Down, 3, 10, 5, 4},
        {"Up moves one back", ListKey::Up, 3, 10, 5, 2},
        {"Right is Down", ListKey::Right, 3, 10, 5, 4},
        {"Left is Up", ListKey::Left, 3, 10, 5, 2},
        {"Down on the last entry stays", ListKey::Down, 9, 10, 5, none},
        {"Up on the first entry stays", ListKey::Up, 0, 10, 5, none},
        {"Right on the last entry stays", ListKey::Right, 9, 10, 5, none},
        {"Left on the first entry stays", ListKey::Left, 0, 10, 5, none},

        // A page is the rows shown less one.
        {"PageDown moves the rows shown less one", ListKey::PageDown, 0, 100, 5, 4},
        {"PageUp moves the rows shown less one", ListKey::PageUp, 50, 100, 5, 46},
        {"PageDown stops at the last entry", ListKey::PageDown, 97, 100, 5, 99},
        {"PageUp stops at the first entry", ListKey::PageUp, 2, 100, 5, 0},
        {"PageDown on the last entry stays", ListKey::PageDown, 99, 100, 5, none},
        {"PageUp on the first entry stays", ListKey::PageUp, 0, 100, 5, none},
        {"one row shown: a page is one entry", ListKey::PageDown, 7, 100, 1, 8},
        {"no row shown: a page is one entry", ListKey::PageUp, 7, 100, 0, 6},
        {"two rows shown: a page is one entry", ListKey::PageDown, 7, 100, 2, 8},
        {"a page longer than the list", ListKey::PageDown, 1, 3, 20, 2},

        // The ends.
        {"Home goes to the first entry", ListKey::Home, 6, 10, 5, 0},
        {"End goes to the last entry", ListKey::End, 6, 10, 5, 9},
        {"Home on the first entry stays", ListKey::Home, 0, 10, 5, none},
        {"End on the last entry stays", ListKey::End, 9, 10, 5, none},

        // Nothing selected yet.
        {"Down with nothing selected selects the first", ListKey::Down, none, 10, 5, 0},
        {"Up with nothing selected selects the first", ListKey::Up, none, 10, 5, 0},
        {"Home with nothing selected", ListKey::Home, none, 10, 5, 0},
        {"End with nothing selected", ListKey::End, none, 10, 5, 9},
        {"PageDown with nothing selected", ListKey::PageDown, none, 10, 5, 3},
        {"PageUp with nothing selected selects the first", ListKey::PageUp, none, 10, 5, 0},

        // A list of one entry, and an empty one.
        {"one entry, nothing selected: Down selects it", ListKey::Down, none, 1, 5, 0},
        {"one entry, selected: End stays", ListKey::End, 0, 1, 5, none},
        {"empty list: Down", ListKey::Down, none, 0, 5, none},
        {"empty list: End", ListKey::End, none, 0, 5, none},
        {"empty list: Home", ListKey::Home, none, 0, 5, none},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(listKeyTarget(row.key, row.current, row.count, row.visibleRows), row.target);
    }
}

// Over every start in a long list and a few page sizes: a key moves the selection the way it
// points, never past either end, and a move of a page is never shorter than one of an entry.
TEST(ListKeys, moves_keep_their_direction_and_stay_inside_the_list)
{
    constexpr std::size_t count = 40;
    for (const std::size_t rows : {std::size_t {0}, std::size_t {3}, std::size_t {17}}) {
        for (std::size_t from = 0; from < count; ++from) {
            SCOPED_TRACE(testing::Message() << "rows " << rows << ", from " << from);
            const auto target = [&](ListKey key) { return listKeyTarget(key, from, count, rows); };
            const std::optional<std::size_t> down = target(ListKey::Down);
            const std::optional<std::size_t> pageDown = target(ListKey::PageDown);
            const std::optional<std::size_t> up = target(ListKey::Up);
            const std::optional<std::size_t> pageUp = target(ListKey::PageUp);
            EXPECT_EQ(down.has_value(), from + 1 < count);
            EXPECT_EQ(pageDown.has_value(), from + 1 < count);
            EXPECT_EQ(up.has_value(), from > 0);
            EXPECT_EQ(pageUp.has_value(), from > 0);
            if (down) {
                EXPECT_GT(*pageDown, from);
                EXPECT_GE(*pageDown, *down);
                EXPECT_LT(*pageDown, count);
            }
            if (up) {
                EXPECT_LT(*pageUp, from);
                EXPECT_LE(*pageUp, *up);
            }
        }
    }
}

} // namespace
