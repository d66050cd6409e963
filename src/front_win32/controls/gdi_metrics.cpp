/*
 * Measures characters with GDI in one font and keeps each width, so that repeated layout need not
 * ask the system again. The constructor's font stays the caller's and must outlive the object; the
 * device context and the mark font are its own.
 */
#include "controls/gdi_metrics.h"

#include "controls/win32_text.h"

#include <algorithm>
#include <cmath>

namespace dirpad::front_win32 {

GdiMetrics::GdiMetrics(HFONT font)
    : m_font(font)
    , m_dc(CreateCompatibleDC(nullptr))
    , m_basic(0x10000, -1.0F)
{
    SelectObject(m_dc, m_font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(m_dc, &metrics);
    m_lineHeight = std::max<int>(1, metrics.tmHeight);
    m_ascent = metrics.tmAscent;
    m_average = std::max<int>(1, metrics.tmAveCharWidth);

    // Marks show two hexadecimal digits in a smaller type, so that they fit the line's height.
    LOGFONTW logical {};
    GetObjectW(m_font, sizeof logical, &logical);
    // The sign is kept, as a negative height means the characters and a positive one the cell. -16
    // becomes -10; -7 would give -4 and is held at -6.
    logical.lfHeight = logical.lfHeight < 0 ? std::min(-6L, logical.lfHeight * 2 / 3)
                                            : std::max(6L, logical.lfHeight * 2 / 3);
    m_markFont = CreateFontIndirectW(&logical);
    SelectObject(m_dc, m_markFont);
    int widest = 0;
    for (const wchar_t* pair : {L"00", L"7F", L"88", L"DD", L"FF", L"WW"}) {
        SIZE size {};
        GetTextExtentPoint32W(m_dc, pair, 2, &size);
        widest = std::max<int>(widest, size.cx);
    }
    m_markWidth = widest + 4;
    // advance measures with whatever font the context holds, so the text font must be back in
    // place.
    SelectObject(m_dc, m_font);
}

GdiMetrics::~GdiMetrics()
{
    DeleteDC(m_dc);
    if (m_markFont)
        DeleteObject(m_markFont);
}

double GdiMetrics::advance(char32_t code)
{
    if (code < 0x10000) {
        float& known = m_basic[code];
        // Negative means not measured yet; 0 is a valid width.
        if (known < 0) {
            SIZE size {};
            const auto unit = static_cast<wchar_t>(code);
            GetTextExtentPoint32W(m_dc, &unit, 1, &size);
            known = static_cast<float>(size.cx);
        }
        return known;
    }
    const auto found = m_other.find(code);
    if (found != m_other.end())
        return found->second;
    // A code from 0x10000 up takes two UTF-16 units, measured together: 0x1F600 is D83D DE00.
    const std::wstring units = utf16(std::u32string_view(&code, 1));
    SIZE size {};
    GetTextExtentPoint32W(m_dc, units.data(), static_cast<int>(units.size()), &size);
    m_other.emplace(code, size.cx);
    return size.cx;
}

} // namespace dirpad::front_win32
