/*
 * Turns scroll bar values into a view of the text and back. The bars hold the only scroll state:
 * the vertical value is the first line shown, the horizontal one times m_horizontalScale is the
 * pixel offset. viewport() bundles these for the editor's rules, which do the geometry for
 * scrolling, caret and hit testing. Widths found by measuring or by the caret pass through
 * growContentWidth, which calls updateRanges when the bar no longer reaches them.
 */
#include "controls/memo_scroller.h"

#include "controls/glyph_cache.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace dirpad::front_qt {

using editor::TextPos;

// The bars keep their ranges and scale until updateRanges next runs.
void MemoScroller::setGlyphs(GlyphCache& glyphs)
{
    m_glyphs = &glyphs;
    m_width.restart();
}

void MemoScroller::restart()
{
    m_width.restart();
    updateRanges();
    // updateRanges keeps the old offset as far as the new range allows, so both bars go to zero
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
    return editor::visibleRows(m_area.viewport()->height(), m_glyphs->lineHeight());
}

editor::Viewport MemoScroller::viewport() const
{
    return {firstVisibleLine(), horizontalOffset(), m_area.viewport()->width(),
        m_area.viewport()->height(), m_glyphs->lineHeight()};
}

double MemoScroller::contentWidth() const
{
    return m_width.total(m_session, m_glyphs->averageWidth());
}

void MemoScroller::measureView()
{
    growContentWidth(editor::widestInView(m_session, viewport()));
}

void MemoScroller::growContentWidth(double x)
{
    if (!m_width.measured(x))
        return;
    // The rightmost pixel the bar can bring into view: maximum 500 at scale 2 with a viewport of
    // 300 reaches 1300.
    const double reach = m_area.horizontalScrollBar()->maximum() * double(m_horizontalScale)
        + m_area.viewport()->width();
    if (contentWidth() > reach)
        updateRanges();
}

void MemoScroller::updateRanges()
{
    const int rows = visibleRows();
    const std::uint64_t lastFirst = editor::lastFirstLine(m_session.lineCount(), rows);
    QScrollBar* vertical = m_area.verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::uint64_t>(lastFirst, INT_MAX)));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);

    // Pixels, in steps of a whole factor once the range would not fit a scroll bar's int.
    const double offset = horizontalOffset();
    const int width = m_area.viewport()->width();
    const double room = std::max(0.0, contentWidth() - width);
    m_horizontalScale = editor::scrollScale(room);
    QScrollBar* horizontal = m_area.horizontalScrollBar();
    // The value is only re-expressed in the new scale here, so no valueChanged goes out for it.
    const QSignalBlocker quiet(horizontal);
    // Rounded up so that the end stays reachable: 1001 pixels of room at scale 2 give 501 steps.
    horizontal->setRange(0, static_cast<int>(std::ceil(room / m_horizontalScale)));
    horizontal->setPageStep(std::max(1, width / m_horizontalScale));
    horizontal->setSingleStep(std::max(1,
        static_cast<int>(editor::kSidewaysStepWidths * m_glyphs->averageWidth())
            / m_horizontalScale));
    horizontal->setValue(static_cast<int>(std::lround(offset / m_horizontalScale)));
}

double MemoScroller::horizontalOffset() const
{
    return m_area.horizontalScrollBar()->value() * double(m_horizontalScale);
}

void MemoScroller::setHorizontalOffset(double x)
{
    // Lands on the nearest whole step: 10 pixels at scale 4 become step 3, which is 12 pixels.
    m_area.horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0.0, x) / m_horizontalScale)));
}

void MemoScroller::ensureVisible(TextPos pos)
{
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(pos);
    const double x = lay.xOf(span, pos);
    // The range must grow first, as setValue would cut the target off at the old maximum.
    growContentWidth(x);
    const editor::ViewTarget target = editor::keepInView(viewport(), span.line, x);
    m_area.verticalScrollBar()->setValue(
        static_cast<int>(std::min<std::uint64_t>(target.firstLine, INT_MAX)));
    if (target.offset != horizontalOffset())
        setHorizontalOffset(target.offset);
}

QRect MemoScroller::caretRect(TextPos pos) const
{
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(pos);
    const editor::CaretBox box = editor::caretBox(viewport(), span.line, lay.xOf(span, pos));
    return {box.left, box.top, 1, box.height};
}

TextPos MemoScroller::positionAt(QPoint point) const
{
    return editor::hitTest(
        m_session.layout(), m_session.lineCount(), viewport(), point.x(), point.y());
}

} // namespace dirpad::front_qt
