// Painting of the memo: each line in view from the layout core, the selection behind it, marks
// for control characters and undecodable bytes, and the input method's composition at the caret.
#include "front_win32/memo.h"
#include "front_win32/win32_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dirpad::front_win32 {

namespace {

using editor::TextPos;
using editor::TextRange;

// Consecutive glyphs of one colour, drawn with one ExtTextOutW at positions of our own.
class GlyphRun {
public:
    GlyphRun(HDC dc, int baselineTop, double offset)
        : m_dc(dc)
        , m_top(baselineTop)
        , m_offset(offset)
    {
    }
    // Draws what is still pending, so a run has to leave its scope before anything is drawn over
    // it.
    ~GlyphRun() { flush(); }
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    void add(char32_t code, double x, double width, COLORREF colour)
    {
        // One ExtTextOutW has one text colour, so a change of colour ends the run.
        if (!m_units.empty() && colour != m_colour)
            flush();
        if (m_units.empty()) {
            m_left = x;
            m_colour = colour;
        } else {
            // The previous glyph's step reaches to this one's left edge.
            m_steps.back() += static_cast<INT>(std::lround(x - m_reached));
        }
        const std::wstring units = utf16(std::u32string_view(&code, 1));
        // A character outside the BMP gives two units: the first gets the character's whole step,
        // the second starts with 0.
        for (std::size_t i = 0; i < units.size(); ++i) {
            m_units.push_back(units[i]);
            m_steps.push_back(0);
        }
        // Both edges are rounded rather than the width, so errors do not add up: widths of 7.4
        // from 0 give steps of 7, 8 and 7, ending at 22 for 22.2.
        m_steps[m_steps.size() - units.size()]
            = static_cast<INT>(std::lround(x + width)) - static_cast<INT>(std::lround(x));
        m_reached = std::round(x) + m_steps[m_steps.size() - units.size()];
    }

    void flush()
    {
        if (m_units.empty())
            return;
        SetTextColor(m_dc, m_colour);
        // Positions are kept in line coordinates; the horizontal scroll offset comes off here,
        // once for the run.
        ExtTextOutW(m_dc, static_cast<int>(std::lround(m_left - m_offset)), m_top, 0, nullptr,
            m_units.data(), static_cast<UINT>(m_units.size()), m_steps.data());
        // Empty units mean that no run is open, so the next add() takes a new left edge and
        // colour.
        m_units.clear();
        m_steps.clear();
    }

private:
    HDC m_dc;
    int m_top;
    double m_offset;
    double m_left = 0;
    double m_reached = 0;
    COLORREF m_colour = 0;
    std::wstring m_units;
    std::vector<INT> m_steps;
};

struct LineContext {
    HDC dc;
    const editor::EditSession& session;
    const GdiMetrics& metrics;
    TextRange selection;
    double offset;
    int top;
};

void paintMark(
    const LineContext& line, double x, double width, unsigned value, bool bad, bool selected)
{
    const int height = line.metrics.lineHeight();
    // Inset by a pixel on each side. The minimum of 4 keeps a narrow mark visible: width 0 at 10
    // gives a box from 11 to 13.
    RECT box {static_cast<LONG>(std::lround(x - line.offset)) + 1, line.top + 1,
        static_cast<LONG>(std::lround(x - line.offset + std::max(4.0, width))) - 1,
        line.top + height - 1};
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF paper = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH inkBrush = CreateSolidBrush(ink);
    // An undecodable byte is a filled box with digits in the background colour; other marks are a
    // frame with digits in the text colour.
    if (bad)
        FillRect(line.dc, &box, inkBrush);
    else
        FrameRect(line.dc, &box, inkBrush);
    DeleteObject(inkBrush);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
    HGDIOBJ old = SelectObject(line.dc, line.metrics.markFont());
    SetTextColor(line.dc, bad ? paper : ink);
    DrawTextA(line.dc, digits, 2, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Later glyph runs draw into the same DC and rely on the text font; the colour may stay
    // changed, since flush() sets its own.
    SelectObject(line.dc, old);
}

double paintLine(const LineContext& line, std::uint64_t index, double width, bool showSelection)
{
    const editor::MemoLayout lay = line.session.layout();
    const editor::LineSpan span = lay.span(index);
    const editor::VisibleChars visible = lay.visible(span, line.offset, line.offset + width);
    const int height = line.metrics.lineHeight();
    // The empty range at 0 fails both selection tests below, so nothing is highlighted.
    const TextRange sel = showSelection ? line.selection : TextRange {0, 0};
    const auto isSelected = [&](TextPos pos) { return pos >= sel.from && pos < sel.to; };

    // The selection's background; a selected line break shows as a selected space.
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    // All backgrounds are filled before any glyph is drawn; otherwise the next cell's fill could
    // cut off a glyph that reaches over its edge.
    for (const editor::PlacedChar& p : visible.chars) {
        if (!isSelected(p.c.pos))
            continue;
        RECT r {static_cast<LONG>(std::lround(p.x - line.offset)), line.top,
            static_cast<LONG>(std::lround(p.x + p.width - line.offset)), line.top + height};
        FillRect(line.dc, &r, highlight);
    }
    // With a line ending at 14, a selection from 12 to 15 takes in the break and gets the extra
    // cell; one from 12 to 14 does not.
    if (visible.atEnd && sel.to > span.end && sel.from <= span.end) {
        RECT r {static_cast<LONG>(std::lround(visible.reached - line.offset)), line.top,
            static_cast<LONG>(
                std::lround(visible.reached + line.metrics.averageWidth() - line.offset)),
            line.top + height};
        FillRect(line.dc, &r, highlight);
    }

    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlighted = GetSysColor(COLOR_HIGHLIGHTTEXT);
    {
        GlyphRun run(line.dc, line.top, line.offset);
        for (const editor::PlacedChar& p : visible.chars) {
            const bool selected = isSelected(p.c.pos);
            // A tab draws nothing and leaves the run open: the next add() widens the previous step
            // across it.
            if (p.look == editor::CharLook::Tab)
                continue;
            if (p.look == editor::CharLook::Glyph) {
                run.add(p.c.code, p.x, p.width, selected ? highlighted : text);
                continue;
            }
            // Pending glyphs go out before the mark changes the DC's colour, and the glyph after
            // the mark starts a run at its own position.
            run.flush();
            const bool bad = p.look == editor::CharLook::BadByte;
            const unsigned value = bad ? static_cast<unsigned char>(line.session.byteAt(p.c.pos))
                                       : static_cast<unsigned>(p.c.code);
            paintMark(line, p.x, p.width, value, bad, selected);
        }
    }
    // A line that ends in a lone LF shows it, as a loaded text never has one.
    if (visible.atEnd && span.end < line.session.size() && line.session.byteAt(span.end) == '\n')
        paintMark(line, visible.reached, line.metrics.markWidth(), '\n', false, false);
    return visible.reached;
}

} // namespace

void Memo::paint(HDC target, const RECT& client)
{
    // At least one pixel each way, so that a window of no size still gets a bitmap.
    const int width = std::max<int>(1, client.right);
    const int height = std::max<int>(1, client.bottom);
    // Drawn off screen first, so that nothing flickers.
    HDC dc = CreateCompatibleDC(target);
    if (!m_backBuffer || m_backBufferSize.cx != width || m_backBufferSize.cy != height) {
        // The old bitmap can be deleted because each paint selects it out of its DC before ending.
        if (m_backBuffer)
            DeleteObject(m_backBuffer);
        m_backBuffer = CreateCompatibleBitmap(target, width, height);
        m_backBufferSize = {width, height};
    }
    HGDIOBJ oldBitmap = SelectObject(dc, m_backBuffer);
    HGDIOBJ oldFont = SelectObject(dc, m_metrics.font());
    RECT all {0, 0, width, height};
    // The kept bitmap still holds the last picture, so all of it is cleared, including the space
    // below the last line.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);

    const int pitch = m_metrics.lineHeight();
    const std::uint64_t lines = m_session.lineCount();
    double reached = 0;
    // A row that is partly in view is painted too: a height of 100 with a pitch of 16 gives seven
    // rows, the last starting at 96.
    for (int row = 0; row * pitch < height && m_firstLine + std::uint64_t(row) < lines; ++row) {
        const LineContext line {
            dc, m_session, m_metrics, m_session.selection(), m_offset, row * pitch};
        // The selection shows just while the memo has the focus; the widest extent over the rows
        // is kept for the scroll bars.
        reached = std::max(
            reached, paintLine(line, m_firstLine + std::uint64_t(row), width, m_focused));
    }

    if (!m_composition.empty() && m_focused) {
        // The composed text stands at the caret, underlined, over what follows it.
        POINT caret {};
        // The caret's client coordinates fit the back buffer directly, as both start at the
        // window's top left corner.
        GetCaretPos(&caret);
        SIZE size {};
        GetTextExtentPoint32W(
            dc, m_composition.data(), static_cast<int>(m_composition.size()), &size);
        RECT box {caret.x, caret.y, caret.x + size.cx + 1, caret.y + pitch};
        // The text beneath is wiped first, because the background mode is transparent and both
        // would show.
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOutW(
            dc, caret.x, caret.y, m_composition.data(), static_cast<int>(m_composition.size()));
        RECT underline {caret.x, caret.y + pitch - 1, caret.x + size.cx, caret.y + pitch};
        FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    }

    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // The font and the bitmap outlive this DC, so both are selected out before it is deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);

    // `reached` is a position in the line already: the view's offset is in it.
    if (m_width.measured(reached))
        PostMessageW(m_handle, kWidthMeasured, 0, 0);
}

} // namespace dirpad::front_win32
