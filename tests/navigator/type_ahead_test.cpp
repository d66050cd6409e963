// The one type-ahead of the navigator's lists, under each list's rules: the keys, a clock that
// the test holds, and the entry chosen after each key.
#include "navigator/type_ahead.h"

#include <clocale>
#include <gtest/gtest.h>
#include <vector>

using dirpad::CodePage;
using dirpad::navigator::TypeAhead;
using dirpad::navigator::TypedKey;

namespace {

// One key press and what must hold right after it. Steps of a row build on each other, because the
// prefix and the time of the last key carry over.
struct Step {
    TypedKey key;
    const char* text; // the bytes of a TypedKey::Text
    // The time of the key in milliseconds, as passed to type(); it grows within a row and so also
    // tells the steps apart in a failure trace.
    std::int64_t at;
    // Index into the list's texts, or empty when the key chooses no entry.
    std::optional<std::size_t> chooses;
    std::string prefix;
};

// A sequence of keys typed into one fresh TypeAhead under one list's rules.
struct Row {
    const char* name;
    TypeAhead::Rules rules;
    std::vector<Step> steps;
};

constexpr TypedKey T = TypedKey::Text;
constexpr TypedKey Back = TypedKey::Backspace;

TEST(TypeAhead, each_lists_rules)
{
    // Set before CodePage::current() is asked for, so that the page belongs to this locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    const CodePage codePage = CodePage::current();
    // Chosen so that each prefix has one clear first match without regard to case: "a" gives 0,
    // "b" gives 1, "bb" gives 2 by way of "Bb.txt", and "c" gives 3. Changing the order or the
    // names changes the expected indexes below.
    const std::vector<std::string> texts = {"a.txt", "ba.txt", "Bb.txt", "c.txt"};
    // The accessor refers to `texts` and returns views into its strings, so `texts` must outlive
    // the entries and stay unchanged.
    const TypeAhead::Entries entries {
        texts.size(), [&texts](std::size_t i) -> std::string_view { return texts[i]; }, codePage};
    using dirpad::navigator::kDirectoryListTypeAhead;
    using dirpad::navigator::kDriveBoxTypeAhead;
    using dirpad::navigator::kFileListTypeAhead;
    using dirpad::navigator::kFilterBoxTypeAhead;
    // A pause is measured from the last key, not from the first one of the prefix. In the 500 ms
    // row the key at 499 still joins and gives "bc", though nothing matches; the key at 999 comes
    // exactly 500 ms after it and starts over with "c".
    const std::vector<Row> rows = {
        // What every list shares.
        {"file list: matches ignore case", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "B", 10, 2, "bB"}}},
        {"file list: a pause of 500 ms starts a new prefix", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "c", 499, {}, "bc"}, {T, "c", 999, 3, "c"}}},
        {"filter box: a pause starts a new prefix", kFilterBoxTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "a", 600, 0, "a"}}},
        {"no bytes: nothing changes", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "", 10, {}, "b"}}},
        // The file list: typed "bb", a pause, then Backspace keeps "b".
        {"file list: backspace after a pause shortens the old prefix", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "b", 10, 2, "bb"}, {Back, "", 1010, 1, "b"},
                {T, "b", 1020, 2, "bb"}}},
        {"file list: unmatched key joins", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "x", 10, {}, "bx"}, {Back, "", 20, 1, "b"}}},
        {"file list: backspace to nothing chooses the first", kFileListTypeAhead,
            {{T, "c", 0, 3, "c"}, {Back, "", 10, 0, ""}, {Back, "", 20, 0, ""}}},
        {"file list: enter and escape are no type-ahead keys", kFileListTypeAhead,
            {{T, "b", 0, 1, "b"}, {TypedKey::Enter, "", 10, {}, "b"},
                {TypedKey::Escape, "", 20, {}, "b"}, {T, "b", 30, 2, "bb"}}},
        // The directory list: Backspace after a pause empties the prefix first.
        {"directory list: backspace after a pause chooses the first", kDirectoryListTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "b", 10, 2, "bb"}, {Back, "", 1010, 0, ""}}},
        {"directory list: enter and escape join", kDirectoryListTypeAhead,
            {{T, "c", 0, 3, "c"}, {TypedKey::Enter, "", 10, {}, "c\r"},
                {TypedKey::Escape, "", 20, {}, "c\r\x1b"}, {Back, "", 30, {}, "c\r"}}},
        // The drive box: an unmatched key is dropped, and Backspace chooses nothing.
        {"drive box: unmatched key dropped", kDriveBoxTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "x", 10, {}, "b"}, {T, "b", 20, 2, "bb"}}},
        {"drive box: backspace only shortens", kDriveBoxTypeAhead,
            {{T, "b", 0, 1, "b"}, {T, "b", 10, 2, "bb"}, {Back, "", 20, {}, "b"},
                {Back, "", 30, {}, ""}}},
        {"drive box: backspace after a pause empties", kDriveBoxTypeAhead,
            {{T, "b", 0, 1, "b"}, {Back, "", 600, {}, ""}}},
        {"drive box: first key must match", kDriveBoxTypeAhead, {{T, "x", 0, {}, ""}}},
        // The filter box: Backspace is the box's own.
        {"filter box: backspace is no type-ahead key", kFilterBoxTypeAhead,
            {{T, "b", 0, 1, "b"}, {Back, "", 10, {}, "b"}, {T, "b", 20, 2, "bb"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so that no prefix or key time leaks from the row before.
        TypeAhead typeAhead(row.rules);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.at);
            EXPECT_EQ(typeAhead.type(step.key, step.text, step.at, entries), step.chooses);
            // Checked apart from the choice, since a key that chooses nothing may still have
            // joined the prefix ("bx" in the file list) or have been dropped ("b" in the drive
            // box).
            EXPECT_EQ(typeAhead.prefix(), step.prefix);
        }
    }
}

// With an empty list even Backspace, which chooses entry 0 in the file list's rows, must not hand
// out an index.
TEST(TypeAhead, no_entries_choose_nothing)
{
    const CodePage codePage = CodePage::current();
    const TypeAhead::Entries none {0, [](std::size_t) -> std::string_view { return {}; }, codePage};
    TypeAhead typeAhead;
    // Whether or not the unmatched "a" joins the prefix, the Backspace after it leaves the prefix
    // empty.
    EXPECT_EQ(typeAhead.key("a", 0, none), std::nullopt);
    EXPECT_EQ(typeAhead.backspace(10, none), std::nullopt);
    EXPECT_EQ(typeAhead.prefix(), "");
}

} // namespace
