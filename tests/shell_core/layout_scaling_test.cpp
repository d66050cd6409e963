/*
 * Checks the arithmetic that fits a designed layout to another text height or screen resolution:
 * scaling of bounds by new height over old, the rounding of mulDiv, and the font height.
 */
#include "shell_core/layout_scaling.h"

#include <gtest/gtest.h>

namespace {

using dirpad::shell_core::Bounds;
using dirpad::shell_core::HeightRule;

struct ScaleCase {
    const char* name;
    Bounds designed;
    Bounds at16;
};

TEST(LayoutScaling, text_height_16_moves_and_grows_the_controls)
{
    // A width is the distance between two rounded edges: the save button's 192 and 267 become 236
    // and 329, hence 93, where 75 * 16 / 13 would round to 92.
    const ScaleCase cases[] = {
        {"Memo1", {40, 8, 321, 241}, {49, 10, 395, 296}},
        {"DirectoryListBox1", {376, 32, 145, 97}, {463, 39, 178, 120}},
        {"Button2 save", {192, 312, 75, 25}, {236, 384, 93, 31}},
        {"Button1 exit", {288, 312, 75, 25}, {354, 384, 93, 31}},
        {"FileListBox1", {376, 136, 145, 97}, {463, 167, 178, 120}},
    };
    for (const ScaleCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            dirpad::shell_core::scaleBounds(row.designed, 16, 13, HeightRule::Scale), row.at16);
    }
}

TEST(LayoutScaling, a_combo_box_keeps_its_height)
{
    // Scaled like the others, the edges 8 and 27 would become 10 and 33 and the height 23;
    // HeightRule::Keep leaves it at 19.
    Bounds scaled = dirpad::shell_core::scaleBounds({376, 8, 145, 19}, 16, 13, HeightRule::Keep);
    EXPECT_EQ(scaled, (Bounds {463, 10, 178, 19}));
}

TEST(LayoutScaling, same_height_changes_nothing)
{
    Bounds b {40, 8, 321, 241};
    EXPECT_EQ(dirpad::shell_core::scaleBounds(b, 13, 13, HeightRule::Scale), b);
}

TEST(LayoutScaling, mul_div_rounds_halves_away_from_zero)
{
    // The quotients are 1.5, -1.5, 2.5 and 3.33; a zero divisor gives back the first argument.
    EXPECT_EQ(dirpad::shell_core::mulDiv(3, 1, 2), 2);
    EXPECT_EQ(dirpad::shell_core::mulDiv(-3, 1, 2), -2);
    EXPECT_EQ(dirpad::shell_core::mulDiv(5, 2, 4), 3);
    EXPECT_EQ(dirpad::shell_core::mulDiv(10, 1, 3), 3);
    EXPECT_EQ(dirpad::shell_core::mulDiv(7, 5, 0), 7);
}

TEST(LayoutScaling, font_height_follows_the_screen)
{
    // The height grows by dpi / 96 and keeps its sign: -11 at 120 is -13.75, rounded to -14, and
    // at 144 it is -16.5, rounded to -17.
    EXPECT_EQ(dirpad::shell_core::scaledFontHeight(-11, 96), -11);
    EXPECT_EQ(dirpad::shell_core::scaledFontHeight(-11, 120), -14);
    EXPECT_EQ(dirpad::shell_core::scaledFontHeight(-11, 144), -17);
    EXPECT_EQ(dirpad::shell_core::scaledFontHeight(11, 120), 14);
}

} // namespace
