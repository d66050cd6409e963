// The questions of a standard multi-line edit control, answered from a session: lines and
// positions in UTF-16 units, a CR LF's two units belonging to the line it ends.
#include "editor/edit_control_queries.h"
#include "support/fixed_metrics.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dirpad::editor::EditControlQueries;
using dirpad::editor::TextPos;

using dirpad::testing::FixedMetrics;

struct Answers {
    std::vector<long long> lineIndex; // of lines -1 (the caret's) to the count
    std::vector<long long> lineFromChar; // of units -1 (the selection's start) to the length
    std::vector<long long> lineLength; // of units -1 (around the selection) to the length
};

Answers answersOf(const EditControlQueries& q, long long units)
{
    Answers out;
    for (long long line = -1; line <= static_cast<long long>(q.lineCount()); ++line) {
        const auto first = q.lineIndex(line);
        out.lineIndex.push_back(first ? static_cast<long long>(*first) : -1);
    }
    for (long long unit = -1; unit <= units; ++unit) {
        out.lineFromChar.push_back(static_cast<long long>(q.lineFromChar(unit)));
        out.lineLength.push_back(static_cast<long long>(q.lineLength(unit)));
    }
    return out;
}

TEST(EditControlQueries, LinesAndLengthsInUnitsAsAnEditControlAnswersThem)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    FixedMetrics metrics;
    struct Row {
        const char* name;
        std::string text;
        TextPos anchor, caret; // bytes
        long long units;
        Answers expected;
    };
    const std::vector<Row> rows = {
        {"empty", "", 0, 0, 0, {{0, 0, -1}, {0, 0}, {0, 0}}},
        {"lines, the caret on the second", "a\r\nbc\r\ndef", 4, 4, 10,
            {{3, 0, 3, 7, -1}, {1, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
                {2, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}}},
        {"an empty last line, a selection over a break", "a\r\nb\r\n", 1, 4, 6,
            {{3, 0, 3, 6, -1}, {0, 0, 0, 0, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 1, 1, 0}}},
        // 中 文 in two bytes each, 功 A5 5C with a backslash's code as its second byte.
        {"double-byte characters, selected backwards", "\xa4\xa4\xa4\xe5\r\n\xa5\x5c", 8, 2, 5,
            {{0, 0, 4, -1}, {0, 0, 0, 0, 0, 1, 1}, {1, 2, 2, 2, 2, 1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dirpad::editor::EditSession session(dirpad::CodePage::current(), metrics);
        (void)session.replaceText(row.text);
        (void)session.select(row.anchor, row.caret);
        const EditControlQueries q(session);
        const Answers got = answersOf(q, row.units);
        EXPECT_EQ(got.lineIndex, row.expected.lineIndex);
        EXPECT_EQ(got.lineFromChar, row.expected.lineFromChar);
        EXPECT_EQ(got.lineLength, row.expected.lineLength);
    }
}

TEST(EditControlQueries, ASelectionAskedForInUnitsLiesOnCharacters)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    FixedMetrics metrics;
    dirpad::editor::EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText("a\r\nb\xc3\xa9\r\n"); // é in two bytes, one unit
    (void)session.moveTo(3, dirpad::editor::Extend::No);
    const EditControlQueries q(session);
    struct Row {
        long long start, end;
        TextPos anchor, caret;
    };
    const std::vector<Row> rows = {
        {0, -1, 0, 8}, // all
        {3, 1, 3, 1}, // backwards, the caret where the end is
        {-1, 0, 3, 3}, // none, the caret staying
        {3, 4, 3, 4}, {4, 5, 4, 6}, // past é's unit: after its two bytes
        {2, 3, 1, 3}, // the LF's unit stands for the break, which is one character
        {20, 1, 8, 1}, // clamped to the text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " " + std::to_string(row.end));
        const auto chosen = q.selectionFor(row.start, row.end);
        EXPECT_EQ(chosen.anchor, row.anchor);
        EXPECT_EQ(chosen.caret, row.caret);
    }
}

} // namespace
