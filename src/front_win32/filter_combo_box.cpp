// The filter box: a drop-down list of the filter's entries, which hands the chosen mask to the
// file list through the navigator's filter box.
#include "base/code_page.h"
#include "front_win32/navigator_boxes.h"
#include "front_win32/navigator_rows.h"

namespace dirpad::front_win32 {

FilterComboBox::FilterComboBox()
{
    m_box.setMaskTaker([this](const std::string& mask) {
        if (m_fileList)
            m_fileList->setMask(mask);
    });
}

void FilterComboBox::create(
    HWND parent, const shell_core::Bounds& bounds, int id, const std::string& filter)
{
    m_box.setFilter(filter);
    shell_core::Bounds withList = bounds;
    withList.height = bounds.height + 8 * 13 + 2;
    createStandard(
        parent, "COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, withList, id);
}

void FilterComboBox::showEntries(const std::vector<navigator::FilterEntry>& entries)
{
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const auto& entry : entries)
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.shown.c_str()));
}

void FilterComboBox::showChosen(std::optional<std::size_t> row)
{
    SendMessageA(m_handle, CB_SETCURSEL, row ? static_cast<WPARAM>(*row) : WPARAM(-1), 0);
}

void FilterComboBox::onCommand(int code)
{
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
        const LRESULT row = SendMessageA(m_handle, CB_GETCURSEL, 0, 0);
        m_box.choose(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
    }
}

LRESULT FilterComboBox::onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    if (message == WM_CHAR) {
        if (const auto typed = typedCharBytes(wParam);
            typed && m_box.type(*typed, keyClockMs()) == navigator::FilterBox::Typed::Taken)
            return 0;
    }
    handled = false;
    return 0;
}

} // namespace dirpad::front_win32
