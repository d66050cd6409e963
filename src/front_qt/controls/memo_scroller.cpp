/*
 * Keeps the view's place in the scroll bars themselves: the vertical value is the first visible
 * line, and the horizontal value times `m_horizontalScale` is the offset in pixels. The width of
 * the content is only known as far as it has been measured, so the horizontal range grows as wider
 * lines are painted or reached by the caret. The conversions between positions and points read
 * both bars, so they hold for the current scroll place only.
 */
#include "controls/memo_scroller.h"

#include "controls/glyph_cache.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace dirpad::controls {

using editor::TextPos;

void MemoScroller::setGlyphs(GlyphCache& glyphs)
{
    // The scroll bars keep their old ranges until updateRanges is called.
    m_glyphs = &glyphs;
    m_width.restart();
}

void MemoScroller::restart()
{
    m_width.restart();
    updateRanges();
    // updateRanges keeps the horizontal offset where it can, so the bars are set to the start
    // after it.
    m_area.verticalScrollBar()->setValue(0);
    m_area.horizontalScrollBar()->setValue(0);
}

std::uint64_t MemoScroller::firstVisibleLine() const
{
    return static_cast<std::uint64_t>(m_area.verticalScrollBar()->value());
}

int MemoScroller::visibleRows() const
{
    return std::max(1, m_area.viewport()->height() / m_glyphs->lineHeight());
}

double MemoScroller::contentWidth() const
{
    return m_width.total(m_session, m_glyphs->averageWidth());
}

bool MemoScroller::measured(double x)
{
    return m_width.measured(x);
}

void MemoScroller::growContentWidth(double x)
{
    if (!measured(x))
        return;
    // The rightmost pixel that the present range can show; the ranges are left alone while the
    // content fits within it.
    const double reach = m_area.horizontalScrollBar()->maximum() * double(m_horizontalScale)
        + m_area.viewport()->width();
    if (contentWidth() > reach)
        updateRanges();
}

void MemoScroller::updateRanges()
{
    const int rows = visibleRows();
    const std::uint64_t lines = m_session.lineCount();
    // Tested before subtracting, as the unsigned difference would wrap: 10 lines in 4 rows give 6,
    // 3 lines give 0.
    const std::uint64_t lastFirst = lines > std::uint64_t(rows) ? lines - std::uint64_t(rows) : 0;
    QScrollBar* vertical = m_area.verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::uint64_t>(lastFirst, INT_MAX)));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);

    // Pixels, in steps of a whole factor once the range would not fit a scroll bar's int.
    const double offset = horizontalOffset();
    const int width = m_area.viewport()->width();
    const double room = std::max(0.0, contentWidth() - width);
    constexpr double kLimit = INT_MAX / 2;
    // A room of 3,000,000,000 pixels is over the limit of 1,073,741,823, so the scale is 3 and the
    // range ends at 1,000,000,000.
    m_horizontalScale = room > kLimit ? static_cast<int>(std::ceil(room / kLimit)) : 1;
    QScrollBar* horizontal = m_area.horizontalScrollBar();
    // No signal goes out while scale, range and value do not yet match each other.
    const QSignalBlocker quiet(horizontal);
    horizontal->setRange(0, static_cast<int>(std::ceil(room / m_horizontalScale)));
    horizontal->setPageStep(std::max(1, width / m_horizontalScale));
    horizontal->setSingleStep(
        std::max(1, static_cast<int>(2 * m_glyphs->averageWidth()) / m_horizontalScale));
    // The offset was read in pixels under the old scale, so dividing by the new one keeps the
    // place.
    horizontal->setValue(static_cast<int>(std::lround(offset / m_horizontalScale)));
}

double MemoScroller::horizontalOffset() const
{
    return m_area.horizontalScrollBar()->value() * double(m_horizontalScale);
}

void MemoScroller::setHorizontalOffset(double x)
{
    m_area.horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0.0, x) / m_horizontalScale)));
}

void MemoScroller::ensureVisible(TextPos pos)
{
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(pos);
    const auto rows = static_cast<std::uint64_t>(visibleRows());
    const std::uint64_t first = firstVisibleLine();
    QScrollBar* vertical = m_area.verticalScrollBar();
    if (span.line < first)
        vertical->setValue(static_cast<int>(std::min<std::uint64_t>(span.line, INT_MAX)));
    else if (span.line >= first + rows)
        vertical->setValue(
            static_cast<int>(std::min<std::uint64_t>(span.line - rows + 1, INT_MAX)));

    const double x = lay.xOf(span, pos);
    // The range must grow first, or the scroll bar would cut the new offset down to its old
    // maximum.
    growContentWidth(x);
    const double width = m_area.viewport()->width();
    if (width < 1)
        return;
    // In a view 300 wide at offset 0, a caret at 1000 gives the offset 801 and so stands at 199.
    const double offset = horizontalOffset();
    // A caret that leaves the view brings a third of a view of text with it.
    if (x < offset)
        setHorizontalOffset(x - width / 3);
    else if (x + 1 > offset + width)
        setHorizontalOffset(x + 1 - width * 2 / 3);
}

QRect MemoScroller::caretRect(TextPos pos) const
{
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(pos);
    const int height = m_glyphs->lineHeight();
    const double row = static_cast<double>(span.line) - static_cast<double>(firstVisibleLine());
    const double x = lay.xOf(span, pos) - horizontalOffset();
    // The clamps keep far positions within an int, since converting a larger double is undefined.
    return {static_cast<int>(std::clamp(std::floor(x), -1e9, 1e9)),
        static_cast<int>(std::clamp(row * height, -1e9, 1e9)), 1, height};
}

TextPos MemoScroller::positionAt(QPoint point) const
{
    const double row = std::floor(double(point.y()) / m_glyphs->lineHeight());
    const double line = std::clamp(static_cast<double>(firstVisibleLine()) + row, 0.0,
        static_cast<double>(m_session.lineCount() - 1));
    const editor::MemoLayout lay = m_session.layout();
    return lay.positionAt(
        lay.span(static_cast<std::uint64_t>(line)), point.x() + horizontalOffset());
}

} // namespace dirpad::controls
