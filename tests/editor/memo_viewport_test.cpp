// The memo's view rules: rows, scroll limits, following the caret, the caret's box, hit testing
// and the wheel, as both front ends take them.
#include "editor/edit_session.h"
#include "editor/memo_viewport.h"
#include "support/ten_wide_metrics.h"

#include <climits>
#include <clocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace dirpad::editor;

TEST(MemoViewport, rows_and_scroll_limits)
{
    EXPECT_EQ(visibleRows(160, 16), 10);
    EXPECT_EQ(visibleRows(175, 16), 10); // a part row does not count
    EXPECT_EQ(visibleRows(5, 16), 1); // never none
    EXPECT_EQ(visibleRows(100, 0), 100);
    EXPECT_EQ(lastFirstLine(100, 10), 90U);
    EXPECT_EQ(lastFirstLine(5, 10), 0U);
    EXPECT_EQ(scrollScale(1000), 1);
    EXPECT_EQ(scrollScale(INT_MAX / 2), 1);
    // A 20 GB line at 8 pixels a byte: the range counts in steps that keep it in an int.
    const int scale = scrollScale(1.6e11);
    EXPECT_GT(scale, 1);
    EXPECT_LE(1.6e11 / scale, INT_MAX / 2 + 1.0);
}

// A line out of view comes just into view; sideways the caret brings a third of a view along.
TEST(MemoViewport, keeps_the_caret_in_view)
{
    struct Case {
        const char* name;
        Viewport view;
        std::uint64_t line;
        double x;
        ViewTarget target;
    };
    const Viewport at10 {10, 0, 300, 160, 16}; // lines 10 to 19 show, 300 pixels wide
    const std::vector<Case> cases = {
        {"in view", at10, 15, 50, {10, 0}},
        {"above", at10, 3, 50, {3, 0}},
        {"below", at10, 20, 50, {11, 0}},
        {"far below", at10, 500, 50, {491, 0}},
        {"right of the view", at10, 12, 400, {10, 401 - 200}},
        {"just inside the right edge", at10, 12, 299, {10, 0}},
        {"left of the view", {10, 600, 300, 160, 16}, 12, 500, {10, 400}},
        {"left, near the start", {10, 50, 300, 160, 16}, 12, 20, {10, 0}},
        {"no width yet", {10, 0, 0, 160, 16}, 12, 400, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewTarget target = keepInView(c.view, c.line, c.x);
        EXPECT_EQ(target.firstLine, c.target.firstLine);
        EXPECT_DOUBLE_EQ(target.offset, c.target.offset);
    }
}

TEST(MemoViewport, caret_box)
{
    const Viewport view {10, 100.5, 300, 160, 16};
    const CaretBox box = caretBox(view, 12, 130.75);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.top, 32);
    EXPECT_EQ(box.height, 16);
    // Far outside, it stays where an int holds it.
    EXPECT_EQ(caretBox(view, 0, 1e15).left, 1000000000);
    EXPECT_EQ(caretBox(view, 0, 0).top, -160);
}

// Rows above or below the text reach its first or last line; left of the text, the line's start.
TEST(MemoViewport, hit_test)
{
    std::setlocale(LC_ALL, "C");
    dirpad::testing::TenWideMetrics metrics;
    EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText("abcd\r\nefgh\r\nijkl");
    const MemoLayout layout = session.layout();
    const Viewport view {1, 10, 300, 32, 16}; // lines 1 and 2 show, scrolled 10 to the right
    struct Case {
        double x, y;
        TextPos pos;
    };
    const std::vector<Case> cases = {
        {0, 0, 7}, // line 1, one character in
        {16, 17, 15}, // line 2: x 26 is nearer the third boundary than the second
        {5, -40, 2}, // above the view: line 0, x 15 halfway goes on
        {5, 900, 14}, // below the text: the last line
        {-50, 0, 6}, // left of the text: the line's start
        {500, 0, 10}, // right of the line: its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hitTest(layout, session.lineCount(), view, c.x, c.y), c.pos);
    }
}

TEST(MemoViewport, wheel)
{
    struct Case {
        const char* name;
        int horizontal, vertical;
        bool shift;
        WheelStep step;
    };
    const std::vector<Case> cases = {
        {"a notch away", 0, 120, false, {-3, false}},
        {"a notch towards", 0, -120, false, {3, false}},
        {"two notches", 0, -240, false, {6, false}},
        {"a fine wheel still moves a line", 0, 15, false, {-1, false}},
        {"a fine wheel towards", 0, -15, false, {1, false}},
        {"Shift turns it sideways", 0, 120, true, {-3, true}},
        {"a sideways wheel", -120, 10, false, {3, true}},
        {"nothing", 0, 0, false, {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WheelStep step = wheelStep(c.horizontal, c.vertical, c.shift);
        EXPECT_EQ(step.steps, c.step.steps);
        EXPECT_EQ(step.sideways, c.step.sideways);
    }
}

} // namespace
