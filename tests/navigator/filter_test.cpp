/*
 * Checks how filter text is cut at its bars into pairs of shown text and mask, and how a
 * FilterList over such pairs gives masks by position and answers typed keys. Cutting goes by the
 * characters of the code page, so each test sets its locale before it reads CodePage::current().
 */
#include "navigator/filter.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>

namespace {

using dirpad::CodePage;
using dirpad::navigator::FilterEntry;
using dirpad::navigator::parseFilter;

struct Row {
    const char* name;
    std::string filter;
    std::vector<FilterEntry> entries;
};

void checkRows(const std::vector<Row>& rows)
{
    const CodePage page = CodePage::current();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseFilter(row.filter, page), row.entries);
    }
}

TEST(filter, parses_table)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    // A shown text counts only once a bar follows it: "A|" gives an entry with an empty mask,
    // while the "B" at the end of "A|*.a|B" is dropped.
    checkRows({
        {"the window's filter", "All files (*.*)|*.*|INIfiles (*.INI)|*.INI",
            {{"All files (*.*)", "*.*"}, {"INIfiles (*.INI)", "*.INI"}}},
        {"no bar at all", "All files", {}},
        {"empty text", "", {}},
        {"last shown text without bar is dropped", "A|*.a|B", {{"A", "*.a"}}},
        {"last mask without bar", "A|*.a", {{"A", "*.a"}}},
        {"empty mask", "A||B|*.b", {{"A", ""}, {"B", "*.b"}}},
        {"trailing bar gives empty mask", "A|", {{"A", ""}}},
        {"several patterns in a mask", "Code|*.c;*.h", {{"Code", "*.c;*.h"}}},
        {"UTF-8 shown text", "\xE6\xAA\x94\xE6\xA1\x88|*.*", {{"\xE6\xAA\x94\xE6\xA1\x88", "*.*"}}},
    });
}

TEST(filter, parses_big5_by_characters)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    // The second byte of \xA6\x7C has the value of "|" and is no separator.
    checkRows({
        {"shown text whose trail byte is a bar", "\xA6\x7C|*.*|B|*.b",
            {{"\xA6\x7C", "*.*"}, {"B", "*.b"}}},
        {"mask whose trail byte is a bar", "A|\xA6\x7C.txt", {{"A", "\xA6\x7C.txt"}}},
        {"only a trail byte bar", "\xA6\x7C", {}},
    });
}

// The filter box's model: masks by position, and type-ahead over the shown texts without
// Backspace.
TEST(filter, list_masks_and_type_ahead)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    using dirpad::navigator::TypedKey;
    dirpad::navigator::FilterList list(CodePage::current());
    list.setFilter("All (*.*)|*.*|Text (*.txt)|*.txt|Ini|*.INI");
    EXPECT_EQ(list.maskAt(1), "*.txt");
    // There are three entries, so 3 is past the end. Like no position at all, it gives "*.*".
    EXPECT_EQ(list.maskAt(3), "*.*");
    EXPECT_EQ(list.maskAt(std::nullopt), "*.*");
    EXPECT_EQ(list.typeAhead(TypedKey::Text, "t", 0), 1U);
    // Backspace leaves the prefix "t" alone, so the "e" that follows makes "te" and still finds
    // "Text". By itself "e" would match nothing.
    EXPECT_EQ(list.typeAhead(TypedKey::Backspace, {}, 10), std::nullopt);
    EXPECT_EQ(list.typeAhead(TypedKey::Text, "e", 20), 1U);
    // After 580 ms the old prefix is gone. "tei" would match nothing, but "i" finds "Ini".
    EXPECT_EQ(list.typeAhead(TypedKey::Text, "i", 600), 2U);
}

} // namespace
