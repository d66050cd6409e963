// Scrolling of the memo: which lines and how much of them are in view, the two scroll bars, and
// the caret kept in view and placed on the screen.
#include "controls/memo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <imm.h>

namespace dirpad::front_win32 {

using editor::TextPos;

int Memo::visibleRows() const
{
    RECT client {};
    GetClientRect(m_handle, &client);
    return editor::visibleRows(client.bottom, m_metrics.lineHeight());
}

editor::Viewport Memo::viewport() const
{
    RECT client {};
    GetClientRect(m_handle, &client);
    return {m_firstLine, m_offset, client.right, client.bottom, m_metrics.lineHeight()};
}

double Memo::contentWidth() const
{
    return m_width.total(m_session, m_metrics.averageWidth());
}

void Memo::updateScrollBars()
{
    const int rows = visibleRows();
    m_controller.setPageRows(static_cast<std::uint64_t>(rows));
    const std::uint64_t lines = m_session.lineCount();
    setScrollBar(SB_VERT, static_cast<int>(std::min<std::uint64_t>(lines - 1, INT_MAX - 1)),
        static_cast<UINT>(rows), static_cast<int>(std::min<std::uint64_t>(m_firstLine, INT_MAX)));

    // Pixels, in steps of a whole factor once the range would not fit a scroll bar's int.
    RECT client {};
    GetClientRect(m_handle, &client);
    const double width = client.right;
    const double total = std::max(contentWidth(), width);
    m_horizontalScale = editor::scrollScale(total);
    setScrollBar(SB_HORZ, static_cast<int>(std::ceil(total / m_horizontalScale)) - 1,
        static_cast<UINT>(std::max(1.0, width / m_horizontalScale)),
        static_cast<int>(std::lround(m_offset / m_horizontalScale)));
}

void Memo::measureView()
{
    if (m_width.measured(editor::widestInView(m_session, viewport())))
        updateScrollBars();
}

// A scroll bar is redrawn only when it changes: each redraw is a round trip to the window
// system, which a key typed into a long line would otherwise pay several times.
void Memo::setScrollBar(int bar, int max, UINT page, int pos)
{
    ScrollBarState& state = m_scrollBars[bar == SB_VERT ? 0 : 1];
    const ScrollBarState wanted {max, page, pos, true};
    if (state == wanted)
        return;
    state = wanted;
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMax = max;
    info.nPage = page;
    info.nPos = pos;
    SetScrollInfo(m_handle, bar, &info, TRUE);
}

void Memo::setFirstLine(std::uint64_t line)
{
    line = std::min(line, editor::lastFirstLine(m_session.lineCount(), visibleRows()));
    if (line == m_firstLine)
        return;
    m_firstLine = line;
    const ScrollBarState& vertical = m_scrollBars[0];
    setScrollBar(SB_VERT, vertical.max, vertical.page,
        static_cast<int>(std::min<std::uint64_t>(line, INT_MAX)));
    measureView();
    InvalidateRect(m_handle, nullptr, FALSE);
    placeCaret();
}

void Memo::setOffset(double x)
{
    RECT client {};
    GetClientRect(m_handle, &client);
    x = std::clamp(x, 0.0, std::max(0.0, contentWidth() - client.right));
    if (x == m_offset)
        return;
    m_offset = x;
    const ScrollBarState& horizontal = m_scrollBars[1];
    setScrollBar(SB_HORZ, horizontal.max, horizontal.page,
        static_cast<int>(std::lround(x / m_horizontalScale)));
    measureView();
    InvalidateRect(m_handle, nullptr, FALSE);
    placeCaret();
}

void Memo::scrollVertically(int request)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(m_handle, SB_VERT, &info);
    const auto rows = static_cast<std::int64_t>(visibleRows());
    const auto first = static_cast<std::int64_t>(m_firstLine);
    std::int64_t target = first;
    switch (request) {
    case SB_LINEUP:
        target = first - 1;
        break;
    case SB_LINEDOWN:
        target = first + 1;
        break;
    case SB_PAGEUP:
        target = first - rows;
        break;
    case SB_PAGEDOWN:
        target = first + rows;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        target = info.nTrackPos;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = static_cast<std::int64_t>(m_session.lineCount());
        break;
    default:
        return;
    }
    setFirstLine(static_cast<std::uint64_t>(std::max<std::int64_t>(0, target)));
}

void Memo::scrollBy(std::int64_t lines, std::int64_t columns)
{
    if (lines != 0) {
        const auto target = static_cast<std::int64_t>(m_firstLine) + lines;
        setFirstLine(static_cast<std::uint64_t>(std::max<std::int64_t>(0, target)));
    }
    if (columns != 0)
        setOffset(m_offset + static_cast<double>(columns) * m_metrics.averageWidth());
}

void Memo::scrollHorizontally(int request)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(m_handle, SB_HORZ, &info);
    RECT client {};
    GetClientRect(m_handle, &client);
    const double step = editor::kSidewaysStepWidths * m_metrics.averageWidth();
    switch (request) {
    case SB_LINELEFT:
        setOffset(m_offset - step);
        break;
    case SB_LINERIGHT:
        setOffset(m_offset + step);
        break;
    case SB_PAGELEFT:
        setOffset(m_offset - client.right);
        break;
    case SB_PAGERIGHT:
        setOffset(m_offset + client.right);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        setOffset(static_cast<double>(info.nTrackPos) * m_horizontalScale);
        break;
    case SB_LEFT:
        setOffset(0);
        break;
    case SB_RIGHT:
        setOffset(contentWidth());
        break;
    default:
        break;
    }
}

void Memo::ensureVisible(TextPos pos)
{
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(pos);
    const double x = lay.xOf(span, pos);
    if (m_width.measured(x))
        updateScrollBars();
    const editor::ViewTarget target = editor::keepInView(viewport(), span.line, x);
    setFirstLine(target.firstLine);
    setOffset(target.offset);
}

void Memo::placeCaret()
{
    if (!m_controller.focused())
        return;
    const editor::MemoLayout lay = m_session.layout();
    const editor::LineSpan span = lay.spanAt(m_session.caret());
    const editor::CaretBox box
        = editor::caretBox(viewport(), span.line, lay.xOf(span, m_session.caret()));
    const int left = box.left;
    const int top = box.top;
    SetCaretPos(left, top);
    // The input method's window follows the caret.
    if (HIMC context = ImmGetContext(m_handle)) {
        COMPOSITIONFORM form {};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = {left, top};
        ImmSetCompositionWindow(context, &form);
        ImmReleaseContext(m_handle, context);
    }
}

TextPos Memo::positionAt(int x, int y) const
{
    return editor::hitTest(m_session.layout(), m_session.lineCount(), viewport(), x, y);
}

} // namespace dirpad::front_win32
