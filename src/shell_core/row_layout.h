// The rows that the navigator's controls draw themselves, beside the form that sets their heights:
// where a row's glyph and text stand, and how high a row is for a font. Positions are relative to
// the row's top-left corner, in pixels.
#pragma once

#include <algorithm>

namespace dirpad::shell_core::rows {

struct Placement {
    int glyphLeft = 0;
    int glyphTop = 0; // the glyph is centred vertically
    int textLeft = 0;
    bool textCentred = false; // else the text stands at the row's top
};

// A drive: the glyph 2 pixels in, the text 4 pixels right of it, centred.
[[nodiscard]] constexpr Placement driveRow(int rowHeight, int glyphWidth, int glyphHeight)
{
    return {.glyphLeft = 2,
        .glyphTop = (rowHeight - glyphHeight) / 2,
        .textLeft = glyphWidth + 6,
        .textCentred = true};
}
// The larger of the text's height and the floppy glyph's.
[[nodiscard]] constexpr int driveRowHeight(int textHeight, int floppyGlyphHeight)
{
    return std::max(textHeight, floppyGlyphHeight);
}

// A directory: indented 4 pixels a level after a margin of 2; the text 4 pixels right of the
// glyph, at the row's top.
[[nodiscard]] constexpr Placement folderRow(
    int indentLevel, int rowHeight, int glyphWidth, int glyphHeight)
{
    const int indent = 4 * indentLevel + 2;
    return {.glyphLeft = indent,
        .glyphTop = (rowHeight - glyphHeight) / 2,
        .textLeft = indent + glyphWidth + 4,
        .textCentred = false};
}
// The larger of the text's height and the folder glyph's and one.
[[nodiscard]] constexpr int folderRowHeight(int textHeight, int folderGlyphHeight)
{
    return std::max(textHeight, folderGlyphHeight + 1);
}

// A file: its name 2 pixels in, at the row's top.
inline constexpr int kFileTextLeft = 2;

} // namespace dirpad::shell_core::rows
