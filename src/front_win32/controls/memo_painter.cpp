// Painting of the memo: each line in view from the layout core, the selection behind it, marks
// for control characters and undecodable bytes, and the input method's composition at the caret.
#include "controls/memo.h"
#include "controls/win32_text.h"
#include "editor/memo_paint_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dirpad::front_win32 {

namespace {

// Consecutive glyphs of one colour, drawn with one ExtTextOutW at positions of our own.
class GlyphRun {
public:
    GlyphRun(HDC dc, int baselineTop, double offset)
        : m_dc(dc)
        , m_top(baselineTop)
        , m_offset(offset)
    {
    }
    ~GlyphRun() { flush(); }
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    void add(char32_t code, double x, double width, COLORREF colour)
    {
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
        for (std::size_t i = 0; i < units.size(); ++i) {
            m_units.push_back(units[i]);
            m_steps.push_back(0);
        }
        m_steps[m_steps.size() - units.size()]
            = static_cast<INT>(std::lround(x + width)) - static_cast<INT>(std::lround(x));
        m_reached = std::round(x) + m_steps[m_steps.size() - units.size()];
    }

    void flush()
    {
        if (m_units.empty())
            return;
        SetTextColor(m_dc, m_colour);
        ExtTextOutW(m_dc, static_cast<int>(std::lround(m_left - m_offset)), m_top, 0, nullptr,
            m_units.data(), static_cast<UINT>(m_units.size()), m_steps.data());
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

// A control character or a lone LF (an outlined box) or an undecodable byte (a filled one),
// with its value.
void paintMark(HDC dc, const GdiMetrics& metrics, const editor::PaintItem& item, int top)
{
    const int height = metrics.lineHeight();
    RECT box {static_cast<LONG>(std::lround(item.x)) + 1, top + 1,
        static_cast<LONG>(std::lround(item.x + std::max(4.0, item.width))) - 1, top + height - 1};
    const bool bad = item.kind == editor::PaintItem::Kind::BadByte;
    const COLORREF ink = GetSysColor(item.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF paper = GetSysColor(item.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH inkBrush = CreateSolidBrush(ink);
    if (bad)
        FillRect(dc, &box, inkBrush);
    else
        FrameRect(dc, &box, inkBrush);
    DeleteObject(inkBrush);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(item.value) & 0xFF);
    HGDIOBJ old = SelectObject(dc, metrics.markFont());
    SetTextColor(dc, bad ? paper : ink);
    DrawTextA(dc, digits, 2, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

void paintRow(HDC dc, const GdiMetrics& metrics, const editor::PaintRow& row)
{
    const int height = metrics.lineHeight();
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    for (const editor::SelectionRun& run : row.selection) {
        RECT r {static_cast<LONG>(std::lround(run.x)), row.top,
            static_cast<LONG>(std::lround(run.x + run.width)), row.top + height};
        FillRect(dc, &r, highlight);
    }
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlighted = GetSysColor(COLOR_HIGHLIGHTTEXT);
    GlyphRun run(dc, row.top, 0);
    for (const editor::PaintItem& item : row.items) {
        if (item.kind == editor::PaintItem::Kind::Glyph) {
            run.add(item.value, item.x, item.width, item.selected ? highlighted : text);
            continue;
        }
        run.flush();
        paintMark(dc, metrics, item, row.top);
    }
}

} // namespace

void Memo::paint(HDC target, const RECT& client)
{
    const int width = std::max<int>(1, client.right);
    const int height = std::max<int>(1, client.bottom);
    // Drawn off screen first, so that nothing flickers.
    HDC dc = CreateCompatibleDC(target);
    if (!m_backBuffer || m_backBufferSize.cx != width || m_backBufferSize.cy != height) {
        if (m_backBuffer)
            DeleteObject(m_backBuffer);
        m_backBuffer = CreateCompatibleBitmap(target, width, height);
        m_backBufferSize = {width, height};
    }
    HGDIOBJ oldBitmap = SelectObject(dc, m_backBuffer);
    HGDIOBJ oldFont = SelectObject(dc, m_metrics.font());
    RECT all {0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);

    const int pitch = m_metrics.lineHeight();
    const editor::PaintPlan plan = editor::planPaint(m_session, viewport(),
        m_controller.shownSelection(), m_metrics.averageWidth(), m_metrics.markWidth());
    for (const editor::PaintRow& row : plan.rows)
        paintRow(dc, m_metrics, row);

    if (!m_composition.empty() && m_controller.focused()) {
        // The composed text stands at the caret, underlined, over what follows it.
        POINT caret {};
        GetCaretPos(&caret);
        SIZE size {};
        GetTextExtentPoint32W(
            dc, m_composition.data(), static_cast<int>(m_composition.size()), &size);
        RECT box {caret.x, caret.y, caret.x + size.cx + 1, caret.y + pitch};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOutW(
            dc, caret.x, caret.y, m_composition.data(), static_cast<int>(m_composition.size()));
        RECT underline {caret.x, caret.y + pitch - 1, caret.x + size.cx, caret.y + pitch};
        FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    }

    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}

} // namespace dirpad::front_win32
