/*
 * Does the arithmetic that links a text position to a place in the view. The functions keep no
 * state: each takes the viewport as it stands and returns a new target, box, position or count for
 * the caller to apply. Scrolling counts whole rows (visibleRows), while painting and measuring
 * count a last part row too (rowsInView).
 */
#include "editor/memo_viewport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace dirpad::editor {

int visibleRows(int height, int lineHeight)
{
    // Rounds down: a height of 50 with lines of 20 gives 2 rows.
    return std::max(1, height / std::max(1, lineHeight));
}

std::uint64_t lastFirstLine(std::uint64_t lines, int rows)
{
    const auto shown = static_cast<std::uint64_t>(std::max(1, rows));
    return lines > shown ? lines - shown : 0;
}

int scrollScale(double pixels)
{
    // Half of INT_MAX leaves the room to spare: 3e9 pixels are about 2.8 times the limit, so the
    // factor is 3.
    constexpr double kLimit = INT_MAX / 2;
    return pixels > kLimit ? static_cast<int>(std::ceil(pixels / kLimit)) : 1;
}

ViewTarget keepInView(const Viewport& view, std::uint64_t line, double x)
{
    ViewTarget target {view.firstLine, view.offset};
    const auto rows = static_cast<std::uint64_t>(visibleRows(view.height, view.lineHeight));
    if (line < view.firstLine)
        target.firstLine = line;
    else if (line >= view.firstLine + rows)
        target.firstLine = line - rows + 1;
    const double width = view.width;
    if (width < 1)
        return target;
    // The caret counts as one pixel wide. At offset 0 and width 300, x = 300 gives offset 101,
    // which puts the caret at 199 with a third of the view to its right.
    if (x < view.offset)
        target.offset = std::max(0.0, x - width / 3);
    else if (x + 1 > view.offset + width)
        target.offset = x + 1 - width * 2 / 3;
    return target;
}

CaretBox caretBox(const Viewport& view, std::uint64_t line, double x)
{
    // Taken in doubles, as a line above the view gives a negative row where unsigned subtraction
    // would wrap.
    const double row = static_cast<double>(line) - static_cast<double>(view.firstLine);
    // Far outside the view the box stays where an int can hold it.
    constexpr double kFar = 1e9;
    return {static_cast<int>(std::clamp(std::floor(x - view.offset), -kFar, kFar)),
        static_cast<int>(std::clamp(row * view.lineHeight, -kFar, kFar)), view.lineHeight};
}

TextPos hitTest(
    const MemoLayout& layout, std::uint64_t lines, const Viewport& view, double x, double y)
{
    // Floor makes y = -1 row -1, where a cast would give row 0.
    const double row = std::floor(y / std::max(1, view.lineHeight));
    const double line = std::clamp(static_cast<double>(view.firstLine) + row, 0.0,
        static_cast<double>(lines > 0 ? lines - 1 : 0));
    return layout.positionAt(
        layout.span(static_cast<std::uint64_t>(line)), std::max(0.0, x + view.offset));
}

int rowsInView(const EditSession& session, const Viewport& view)
{
    const int pitch = std::max(1, view.lineHeight);
    // Rounds up to take in a part row: a height of 50 with lines of 20 gives 3 rows.
    const int rows = (std::max(1, view.height) + pitch - 1) / pitch;
    const std::uint64_t lines = session.lineCount();
    if (view.firstLine >= lines)
        return 0;
    return static_cast<int>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(rows), lines - view.firstLine));
}

double widestInView(const EditSession& session, const Viewport& view)
{
    const MemoLayout layout = session.layout();
    double reached = 0;
    const int rows = rowsInView(session, view);
    for (int row = 0; row < rows; ++row) {
        const LineSpan span = layout.span(view.firstLine + static_cast<std::uint64_t>(row));
        reached = std::max(
            reached, layout.visible(span, view.offset, view.offset + view.width).reached);
    }
    return reached;
}

WheelStep wheelStep(int horizontal, int vertical, bool shift)
{
    const bool sideways = shift || std::abs(horizontal) > std::abs(vertical);
    const int amount = sideways && horizontal != 0 ? horizontal : vertical;
    if (amount == 0)
        return {};
    // Widened before the multiplication so it cannot overflow. A full notch of 120 gives -3; a
    // turn of 20 gives 0 and is raised to one step in its direction below.
    std::int64_t steps = -static_cast<std::int64_t>(amount) * kWheelLines / 120;
    if (steps == 0)
        steps = amount > 0 ? -1 : 1;
    return {steps, sideways};
}

} // namespace dirpad::editor
