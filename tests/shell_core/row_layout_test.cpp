// Where the drive box's and the directory list's rows put their glyph and text, and how high
// their rows are for a font, in pixels worked out by hand for the glyphs the program draws.
#include "shell_core/row_layout.h"

#include <gtest/gtest.h>
#include <ostream>

namespace dirpad::shell_core::rows {

// Declared in Placement's own namespace so that GoogleTest's templates find it by
// argument-dependent lookup; in the unnamed namespace below they would not.
bool operator==(const Placement& a, const Placement& b)
{
    return a.glyphLeft == b.glyphLeft && a.glyphTop == b.glyphTop && a.textLeft == b.textLeft
        && a.textCentred == b.textCentred;
}

// GoogleTest prints both placements with this when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "{glyphLeft " << p.glyphLeft << ", glyphTop " << p.glyphTop << ", textLeft "
               << p.textLeft << (p.textCentred ? ", centred}" : ", at the top}");
}

} // namespace dirpad::shell_core::rows

namespace {

using dirpad::shell_core::rows::Placement;

struct RowCase {
    const char* name;
    // Computed while the table is built, so the loop only compares results.
    Placement placed;
    Placement expected;
};

TEST(RowLayout, glyph_and_text_of_each_row)
{
    using dirpad::shell_core::rows::driveRow;
    using dirpad::shell_core::rows::folderRow;
    // The glyph's top is half the spare height: (20 - 12) / 2 = 4, and 3 spare pixels give 1 above
    // and 2 below. A glyph taller than its row starts above it, (12 - 16) / 2 = -2. Its left is 2,
    // plus 4 for each folder level, and the text starts 4 past its right edge: at level 3, 14 + 16
    // + 4 = 34.
    const RowCase cases[] = {
        {"drive, 16x16 glyph in a row of 18", driveRow(18, 16, 16), {2, 1, 22, true}},
        {"drive, 16x16 glyph in a row of 16", driveRow(16, 16, 16), {2, 0, 22, true}},
        {"drive, odd spare height: the extra pixel below", driveRow(19, 16, 16), {2, 1, 22, true}},
        {"drive, a wider glyph moves the text", driveRow(20, 32, 12), {2, 4, 38, true}},
        {"drive, glyph taller than the row", driveRow(12, 16, 16), {2, -2, 22, true}},
        {"folder at level 0", folderRow(0, 16, 16, 13), {2, 1, 22, false}},
        {"folder at level 1", folderRow(1, 16, 16, 13), {6, 1, 26, false}},
        {"folder at level 3", folderRow(3, 16, 16, 13), {14, 1, 34, false}},
        {"folder in a taller row", folderRow(2, 21, 16, 13), {10, 4, 30, false}},
        {"folder, a narrower glyph", folderRow(0, 14, 10, 13), {2, 0, 16, false}},
    };
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.placed, row.expected);
    }
}

struct HeightCase {
    const char* name;
    int height;
    int expected;
};

TEST(RowLayout, row_heights)
{
    using dirpad::shell_core::rows::driveRowHeight;
    using dirpad::shell_core::rows::folderRowHeight;
    // The text height comes first, then the glyph's. A drive row takes the larger of the two; a
    // folder row takes the larger of the text and the glyph plus one, so 10 and 13 give 14.
    const HeightCase cases[] = {
        {"drive, text lower than the floppy glyph", driveRowHeight(13, 16), 16},
        {"drive, text as high as the glyph", driveRowHeight(16, 16), 16},
        {"drive, text higher than the glyph", driveRowHeight(20, 16), 20},
        {"folder, text as high as the glyph: one more", folderRowHeight(13, 13), 14},
        {"folder, text one higher than the glyph", folderRowHeight(14, 13), 14},
        {"folder, text higher than the glyph and one", folderRowHeight(17, 13), 17},
        {"folder, text lower than the glyph", folderRowHeight(10, 13), 14},
    };
    for (const HeightCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.height, row.expected);
    }
}

// Over many rows and the glyphs that fit them: the glyph's centre is within half a pixel of the
// row's, and the text starts 4 pixels right of the glyph in both kinds of row.
TEST(RowLayout, the_glyph_is_centred_and_the_text_follows_it)
{
    for (int rowHeight = 8; rowHeight <= 40; ++rowHeight) {
        // The glyph never exceeds the row, so the spare height is not negative here. Steps of 3
        // alternate between odd and even glyph sizes, which tries both roundings.
        for (int glyph = 8; glyph <= rowHeight; glyph += 3) {
            SCOPED_TRACE(testing::Message() << "row " << rowHeight << ", glyph " << glyph);
            for (int level = 0; level < 4; ++level) {
                const Placement placed[] = {
                    dirpad::shell_core::rows::driveRow(rowHeight, glyph, glyph),
                    dirpad::shell_core::rows::folderRow(level, rowHeight, glyph, glyph),
                };
                for (const Placement& p : placed) {
                    const int above = p.glyphTop;
                    // The two margins and the glyph add up to the row height. A row of 11 with a
                    // glyph of 8 has 3 to spare: 1 above and 2 below, the one-pixel difference
                    // allowed next.
                    const int below = rowHeight - glyph - p.glyphTop;
                    EXPECT_TRUE(below == above || below == above + 1) << above << " " << below;
                    // Measured from the glyph's own left, so the check holds at any folder level.
                    EXPECT_EQ(p.textLeft, p.glyphLeft + glyph + 4);
                }
            }
        }
    }
}

} // namespace
