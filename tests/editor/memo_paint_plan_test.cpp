// What the memo paints, as both front ends draw it: glyphs and marks at the layout's x in the
// view, selection runs, a selected line break, a lone LF, and only the rows in view.
#include "editor/edit_session.h"
#include "editor/memo_paint_plan.h"
#include "support/ten_wide_metrics.h"

#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dirpad::editor;
using Kind = PaintItem::Kind;

class MemoPaintPlan : public ::testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
    PaintPlan plan(const std::string& text, Viewport view, TextRange selection)
    {
        m_session = std::make_unique<EditSession>(dirpad::CodePage::current(), m_metrics);
        (void)m_session->replaceText(text);
        return planPaint(*m_session, view, selection, 7, 15);
    }
    dirpad::testing::TenWideMetrics m_metrics;
    std::unique_ptr<EditSession> m_session;
};

// One row: a glyph, a control character's mark, a tab's room, a byte that does not decode, and
// the selection over two of them as one run.
TEST_F(MemoPaintPlan, items_and_selection_runs)
{
    const PaintPlan p = plan("a\x01\tb\xff", {0, 0, 400, 16, 16}, {1, 3});
    ASSERT_EQ(p.rows.size(), 1U);
    const PaintRow& row = p.rows[0];
    ASSERT_EQ(row.items.size(), 4U);
    const std::vector<Kind> kinds {Kind::Glyph, Kind::Mark, Kind::Glyph, Kind::BadByte};
    const std::vector<char32_t> values {U'a', 1, U'b', 0xFF};
    const std::vector<bool> selected {false, true, false, false};
    for (std::size_t i = 0; i < row.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row.items[i].kind, kinds[i]);
        EXPECT_EQ(row.items[i].value, values[i]);
        EXPECT_EQ(row.items[i].selected, selected[i]);
    }
    EXPECT_EQ(row.items[0].x, 0);
    EXPECT_EQ(row.items[1].x, 10);
    EXPECT_EQ(row.items[2].x, 80); // after the tab's stop
    ASSERT_EQ(row.selection.size(), 1U);
    EXPECT_EQ(row.selection[0].x, 10);
    EXPECT_EQ(row.selection[0].width, 80 - 10); // the mark and the tab's room
}

// A selected line break is a selected space after the line; a lone LF shows as a mark; the rows
// start at the first line in view, scrolled sideways by the offset.
TEST_F(MemoPaintPlan, line_ends_rows_and_offset)
{
    const PaintPlan p = plan("ab\r\ncd\nef\r\ngh", {1, 5, 400, 40, 16}, {5, 13});
    ASSERT_EQ(p.rows.size(), 3U); // lines 1, 2 and the part row of 3
    EXPECT_EQ(p.rows[0].top, 0);
    EXPECT_EQ(p.rows[2].top, 32);
    // Line 1 is "cd", ended by a lone LF, which shows as a mark where the line ends (20, 15 in
    // the view).
    const PaintRow& first = p.rows[0];
    EXPECT_EQ(first.items.front().x, -5);
    EXPECT_EQ(first.items.front().value, U'c');
    EXPECT_EQ(first.items.back().kind, Kind::Mark);
    EXPECT_EQ(first.items.back().x, 15);
    // Selected from 'd' on, its break too: one run from 'd' to a space of 7 after the line.
    ASSERT_EQ(first.selection.size(), 1U);
    EXPECT_EQ(first.selection[0].x, 5);
    EXPECT_EQ(first.selection[0].width, 10 + 7);
    // Line 2 is selected whole with its break; line 3 up to its end, which has no break.
    ASSERT_EQ(p.rows[1].selection.size(), 1U);
    EXPECT_EQ(p.rows[1].selection[0].width, 20 + 7);
    ASSERT_EQ(p.rows[2].selection.size(), 1U);
    EXPECT_EQ(p.rows[2].selection[0].width, 20);
    // How far the lines in view reach, as a position in the lines.
    EXPECT_EQ(widestInView(*m_session, {1, 5, 400, 40, 16}), 20);
}

TEST_F(MemoPaintPlan, a_lone_lf_at_the_end_of_a_line_shows_a_mark)
{
    const PaintPlan p = plan("ab\n", {0, 0, 400, 16, 16}, {0, 0});
    ASSERT_EQ(p.rows.size(), 1U);
    const PaintItem& last = p.rows[0].items.back();
    EXPECT_EQ(last.kind, Kind::Mark);
    EXPECT_EQ(last.value, U'\n');
    EXPECT_EQ(last.x, 20);
    EXPECT_EQ(last.width, 15);
    EXPECT_TRUE(p.rows[0].selection.empty());
}

} // namespace
