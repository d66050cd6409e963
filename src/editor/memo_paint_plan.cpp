/*
 * Builds the drawing plan row by row: the layout gives the characters that reach into the view's
 * horizontal range, and each becomes an item or, for a tab, only room. Their x values are turned
 * from line to view coordinates by taking off the scroll offset, and selected characters are
 * gathered into runs. What stands after a line's text is added only when the layout's walk got to
 * the line's end.
 */
#include "editor/memo_paint_plan.h"

#include <algorithm>

namespace dirpad::editor {

namespace {

PaintRow planRow(const EditSession& session, const MemoLayout& layout, const Viewport& view,
    std::uint64_t line, int top, TextRange selection, double averageWidth, double markWidth)
{
    PaintRow row;
    row.top = top;
    const LineSpan span = layout.span(line);
    const VisibleChars visible = layout.visible(span, view.offset, view.offset + view.width);
    const auto selected = [&](TextPos pos) { return pos >= selection.from && pos < selection.to; };

    // Lengthens the last run when the new piece starts exactly where it ends, else opens another:
    // after {10, 8}, a piece from 18 to 26 gives {10, 16}.
    const auto extendRun = [&row](double left, double right) {
        if (!row.selection.empty()) {
            SelectionRun& last = row.selection.back();
            if (last.x + last.width == left) {
                last.width = right - last.x;
                return;
            }
        }
        row.selection.push_back({left, right - left});
    };
    row.items.reserve(visible.chars.size());
    for (const PlacedChar& p : visible.chars) {
        const bool isSelected = selected(p.c.pos);
        // Negative for a character cut by the left edge: one at 96 with an offset of 100 lands at
        // -4.
        const double x = p.x - view.offset;
        if (isSelected)
            extendRun(x, x + p.width);
        switch (p.look) {
        case CharLook::Tab:
            break;
        case CharLook::Glyph:
            row.items.push_back({PaintItem::Kind::Glyph, x, p.width, p.c.code, isSelected});
            break;
        case CharLook::Control:
            row.items.push_back({PaintItem::Kind::Mark, x, p.width, p.c.code, isSelected});
            break;
        case CharLook::BadByte:
            // The raw byte goes through unsigned char, so 0xE9 stays 0xE9 where a signed char
            // would widen to 0xFFFFFFE9.
            row.items.push_back({PaintItem::Kind::BadByte, x, p.width,
                static_cast<unsigned char>(session.byteAt(p.c.pos)), isSelected});
            break;
        }
    }
    // Here `reached` is only where the walk stopped, not the line's end.
    if (!visible.atEnd)
        return row;
    const double end = visible.reached - view.offset;
    // A selected line break shows as a selected space after the line's last character.
    if (selection.to > span.end && selection.from <= span.end && selection.from < selection.to)
        extendRun(end, end + averageWidth);
    // A line that ends in a lone LF shows it, as a loaded text never has one.
    if (span.end < session.size() && session.byteAt(span.end) == '\n')
        row.items.push_back({.kind = PaintItem::Kind::Mark,
            .x = end,
            .width = markWidth,
            .value = U'\n',
            .selected = false});
    return row;
}

} // namespace

PaintPlan planPaint(const EditSession& session, const Viewport& view, TextRange selection,
    double averageWidth, double markWidth)
{
    PaintPlan plan;
    // At least one pixel, so that rows never share a top.
    const int pitch = std::max(1, view.lineHeight);
    const MemoLayout layout = session.layout();
    const int rows = rowsInView(session, view);
    plan.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        plan.rows.push_back(
            planRow(session, layout, view, view.firstLine + static_cast<std::uint64_t>(row),
                row * pitch, selection, averageWidth, markWidth));
    }
    return plan;
}

} // namespace dirpad::editor
