// The one type-ahead of the navigator's lists, under each of its rules.
#include "navigator/type_ahead.h"

#include <clocale>
#include <gtest/gtest.h>
#include <vector>

using dirpad::CodePage;
using dirpad::navigator::TypeAhead;

namespace {

struct Step {
    const char* key; // "\b" for Backspace
    std::int64_t at;
    std::optional<std::size_t> chooses;
    std::string prefix;
};

struct Row {
    const char* name;
    TypeAhead::Rules rules;
    std::vector<Step> steps;
};

TEST(TypeAhead, rules)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const CodePage codePage = CodePage::current();
    const std::vector<std::string> texts = {"alpha", "nb", "Nova", "note"};
    const TypeAhead::Entries entries {
        texts.size(), [&texts](std::size_t i) -> std::string_view { return texts[i]; }, codePage};
    const TypeAhead::Rules joins {};
    const TypeAhead::Rules drops {.unmatchedKeyJoins = false, .backspaceChooses = false};
    const TypeAhead::Rules pauseless {.backspaceHeedsPause = false};
    const std::vector<Row> rows = {
        {"matches ignore case", joins, {{"N", 0, 1, "N"}, {"O", 10, 2, "NO"}}},
        {"unmatched key joins", joins, {{"n", 0, 1, "n"}, {"x", 10, {}, "nx"}, {"\b", 20, 1, "n"}}},
        {"unmatched key dropped", drops,
            {{"n", 0, 1, "n"}, {"x", 10, {}, "n"}, {"o", 20, 2, "no"}}},
        {"backspace to nothing chooses the first", joins, {{"n", 0, 1, "n"}, {"\b", 10, 0, ""}}},
        {"backspace that only shortens", drops,
            {{"n", 0, 1, "n"}, {"o", 10, 2, "no"}, {"\b", 20, {}, "n"}}},
        {"pause starts a new prefix", joins, {{"n", 0, 1, "n"}, {"a", 500, 0, "a"}}},
        {"backspace after a pause", joins,
            {{"n", 0, 1, "n"}, {"o", 10, 2, "no"}, {"\b", 600, 0, ""}}},
        {"backspace after a pause shortens the old prefix", pauseless,
            {{"n", 0, 1, "n"}, {"o", 10, 2, "no"}, {"\b", 600, 1, "n"}, {"o", 700, 2, "no"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TypeAhead typeAhead(row.rules);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.at);
            const bool backspace = std::string_view(step.key) == "\b";
            EXPECT_EQ(backspace ? typeAhead.backspace(step.at, entries)
                                : typeAhead.key(step.key, step.at, entries),
                step.chooses);
            EXPECT_EQ(typeAhead.prefix(), step.prefix);
        }
    }
}

TEST(TypeAhead, no_entries_choose_nothing)
{
    const CodePage codePage = CodePage::current();
    const TypeAhead::Entries none {0, [](std::size_t) -> std::string_view { return {}; }, codePage};
    TypeAhead typeAhead;
    EXPECT_EQ(typeAhead.key("a", 0, none), std::nullopt);
    EXPECT_EQ(typeAhead.backspace(10, none), std::nullopt);
    EXPECT_EQ(typeAhead.prefix(), "");
}

} // namespace
