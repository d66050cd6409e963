/*
 * Draws the rows of the navigator's controls and reads their typed keys. RowColours has to be
 * constructed first: it paints the background and leaves the text colour and transparent mode in
 * the item's device context, where drawRowText picks them up. The focus rectangle goes last, since
 * the background fill would cover it.
 */
#include "front_win32/navigator_rows.h"

#include "base/code_page.h"
#include "front_win32/control_window.h"
#include "front_win32/navigator_boxes.h"

#include <utility>

namespace dirpad::front_win32 {

namespace {

std::function<std::int64_t()>& keyClock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

} // namespace

std::int64_t keyClockMs()
{
    // An empty function tests false, which is how the system's tick count comes back.
    if (const auto& clock = keyClock())
        return clock();
    return static_cast<std::int64_t>(GetTickCount64());
}

void setKeyClock(std::function<std::int64_t()> clock)
{
    keyClock() = std::move(clock);
}

bool plainKey()
{
    return !keyDown(VK_CONTROL) && !keyDown(VK_MENU);
}

RowColours::RowColours(const DRAWITEMSTRUCT& item)
    : selected((item.itemState & ODS_SELECTED) != 0)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

void drawRowText(const DRAWITEMSTRUCT& item, int left, const std::string& text, UINT vertical)
{
    RECT rect = item.rcItem;
    rect.left += left;
    DrawTextA(item.hDC, text.data(), static_cast<int>(text.size()), &rect,
        DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | vertical);
}

void drawFocus(const DRAWITEMSTRUCT& item)
{
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0)
        DrawFocusRect(item.hDC, &item.rcItem);
}

// None means a control character, such as Backspace (0x08) or Enter (0x0D); an empty string means
// a character that could not be added in the current code page, so a caller can tell the two
// apart.
std::optional<std::string> typedCharBytes(WPARAM character)
{
    const auto code = static_cast<char32_t>(character);
    if (code < 0x20 || code == 0x7F)
        return std::nullopt;
    std::string bytes;
    if (!CodePage::current().appendChar(bytes, code))
        bytes.clear();
    return bytes;
}

} // namespace dirpad::front_win32
