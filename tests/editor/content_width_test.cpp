// The memo's content width: estimated for lines not laid out, grown by what was measured, never
// shrunk by a narrower measure until the next text.
#include "editor/content_width.h"
#include "support/ten_wide_metrics.h"

#include <clocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

using dirpad::editor::ContentWidth;

TEST(ContentWidth, grows_only_until_the_next_text)
{
    struct Step {
        double x;
        bool grows;
        double widest;
    };
    // A view scrolled 300 to the right that draws a line reaching 120 in it must not take the
    // width back to 120.
    const std::vector<Step> steps = {{400, true, 400}, {120, false, 400}, {400, false, 400},
        {650.5, true, 650.5}, {0, false, 650.5}};
    ContentWidth width;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        EXPECT_EQ(width.measured(step.x), step.grows);
        EXPECT_EQ(width.widestMeasured(), step.widest);
    }
    width.restart();
    EXPECT_EQ(width.widestMeasured(), 0);
    EXPECT_TRUE(width.measured(120));
}

TEST(ContentWidth, total_is_the_estimate_or_the_measure_and_room_for_the_caret)
{
    std::setlocale(LC_ALL, "C");
    dirpad::testing::TenWideMetrics metrics;
    dirpad::editor::EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText("abcd\r\nab");
    ContentWidth width;
    // The longest line, 4 bytes at an average of 7, and 7 for the caret.
    EXPECT_EQ(width.total(session, 7), 4 * 7 + 7);
    (void)width.measured(40);
    EXPECT_EQ(width.total(session, 7), 40 + 7);
}

} // namespace
