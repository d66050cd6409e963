/*
 * Checks a form's description and what is computed from it: the tab order, the scaled places, the
 * links between controls and the scroll bars a window size calls for. The expected values are
 * written out for this one form, so moving or renaming a control there means changing them here
 * too. A layout runs parallel to the form's controls, and indexOf turns a control's name into the
 * index that reads it.
 */
#include "shell_core/form_description.h"

#include <gtest/gtest.h>

namespace {

using dirpad::shell_core::Bounds;
using dirpad::shell_core::form1Description;

// An unknown name gives the number of controls, one past the last index, which the link test
// detects by comparison. A caller that subscripts a layout with the result must name a control
// that exists.
std::size_t indexOf(std::string_view name)
{
    const auto& controls = form1Description().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name)
            return i;
    }
    return controls.size();
}

TEST(FormDescription, tab_order_runs_down_the_right_column_then_memo_exit_save)
{
    const std::vector<std::string_view> expected = {"DriveComboBox1", "DirectoryListBox1",
        "FileListBox1", "FilterComboBox1", "Memo1", "Button1", "Button2"};
    EXPECT_EQ(dirpad::shell_core::tabSequence(form1Description()), expected);
}

TEST(FormDescription, designed_text_height_keeps_every_place)
{
    const auto layout = dirpad::shell_core::scaledLayout(form1Description(), 13);
    // The lookups below index the layout by a control's position, so a wrong size has to stop the
    // test before they run.
    ASSERT_EQ(layout.size(), form1Description().controls.size());
    EXPECT_EQ(layout[indexOf("Memo1")], (Bounds {40, 8, 321, 241}));
    EXPECT_EQ(layout[indexOf("FileListBox1")], (Bounds {376, 136, 145, 97}));
    EXPECT_EQ(
        dirpad::shell_core::scrollRange(layout), (dirpad::shell_core::ScrollRange {521, 337}));
}

TEST(FormDescription, text_height_16_scales_controls_but_not_combo_heights)
{
    struct Row {
        const char* name;
        Bounds at16;
    };
    // The sizes follow from rounded edges, not from scaling the size itself: Memo1's top 8 becomes
    // 10 and its bottom 249 becomes 306, so its height is 296, where 241 * 16 / 13 alone would
    // round to 297.
    const Row rows[] = {
        {"Memo1", {49, 10, 395, 296}},
        {"DirectoryListBox1", {463, 39, 178, 120}},
        {"Button2", {236, 384, 93, 31}},
        {"Button1", {354, 384, 93, 31}},
        {"DriveComboBox1", {463, 10, 178, 19}},
        {"FilterComboBox1", {463, 295, 178, 21}},
    };
    const auto layout = dirpad::shell_core::scaledLayout(form1Description(), 16);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(layout[indexOf(row.name)], row.at16);
    }
}

TEST(FormDescription, controls_do_not_overlap)
{
    const auto& controls = form1Description().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Bounds& a = controls[i].bounds;
            const Bounds& b = controls[j].bounds;
            // Edges may touch, since left + width is the first pixel past a control. Memo1 ends at
            // 40 + 321 = 361 and FileListBox1 starts at 376, so the first condition already parts
            // them.
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left
                || a.top + a.height <= b.top || b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << controls[i].name << " and " << controls[j].name;
        }
    }
}

TEST(FormDescription, links_name_controls_of_the_form)
{
    for (const auto& control : form1Description().controls) {
        if (control.link.empty())
            continue;
        SCOPED_TRACE(std::string(control.name));
        EXPECT_LT(indexOf(control.link), form1Description().controls.size());
    }
    EXPECT_THROW(
        (void)dirpad::shell_core::controlNamed(form1Description(), "Panel1"), std::out_of_range);
}

TEST(FormDescription, links_run_from_the_drive_box_down_the_chain_and_from_the_filter_box)
{
    using dirpad::shell_core::FormLink;
    const std::vector<FormLink> expected = {
        {indexOf("DriveComboBox1"), indexOf("DirectoryListBox1")},
        {indexOf("DirectoryListBox1"), indexOf("FileListBox1")},
        {indexOf("FilterComboBox1"), indexOf("FileListBox1")},
    };
    EXPECT_EQ(dirpad::shell_core::formLinks(form1Description()), expected);

    dirpad::shell_core::FormDescription broken = form1Description();
    // A link to a name the form lacks must give out_of_range, which is narrower than the
    // logic_error expected below.
    broken.controls[indexOf("FilterComboBox1")].link = "FileListBox2";
    EXPECT_THROW((void)dirpad::shell_core::formLinks(broken), std::out_of_range);
    // This target exists, but a filter box may not link to a directory list.
    broken.controls[indexOf("FilterComboBox1")].link = "DirectoryListBox1";
    EXPECT_THROW((void)dirpad::shell_core::formLinks(broken), std::logic_error);
    // The filter box's link is cleared first, so that the memo's link is the only wrong one left.
    broken.controls[indexOf("FilterComboBox1")].link = {};
    broken.controls[indexOf("Memo1")].link = "FileListBox1";
    EXPECT_THROW((void)dirpad::shell_core::formLinks(broken), std::logic_error);
}

TEST(FormDescription, any_scale_keeps_the_combo_boxes_heights)
{
    const auto& form = form1Description();
    EXPECT_EQ(dirpad::shell_core::layoutScaledBy(form, 16, 13),
        dirpad::shell_core::scaledLayout(form, 16));
    // Doubling turns the drive box's width of 145 into 290 but leaves its height at 19.
    const auto doubled = dirpad::shell_core::layoutScaledBy(form, 2, 1);
    EXPECT_EQ(doubled[indexOf("Memo1")], (Bounds {80, 16, 642, 482}));
    EXPECT_EQ(doubled[indexOf("DriveComboBox1")], (Bounds {752, 16, 290, 19}));
    EXPECT_EQ(doubled[indexOf("FilterComboBox1")], (Bounds {752, 480, 290, 21}));
}

TEST(FormDescription, scroll_bars_show_only_where_the_controls_do_not_fit)
{
    using dirpad::shell_core::FormScrollBars;
    struct Row {
        const char* name;
        int width;
        int height;
        // In order: horizontal bar, vertical bar, then the width and height left for the controls.
        // One bar can force the other: at 510 by 350 the width is below 521, the horizontal bar
        // leaves 350 - 17 = 333, below 337, so the vertical bar comes too and leaves 493.
        FormScrollBars expected;
    };
    // The range is 521 by 337; bars are 17 pixels thick.
    const Row rows[] = {
        {"both fit", 536, 348, {false, false, 536, 348}},
        {"exactly fits", 521, 337, {false, false, 521, 337}},
        {"too narrow", 500, 400, {true, false, 500, 383}},
        {"too low", 600, 300, {false, true, 583, 300}},
        {"the horizontal bar makes it too low", 510, 350, {true, true, 493, 333}},
        {"the vertical bar makes it too narrow", 530, 330, {true, true, 513, 313}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::shell_core::formScrollBars({521, 337}, row.width, row.height, 17, 17),
            row.expected);
    }
}

} // namespace
