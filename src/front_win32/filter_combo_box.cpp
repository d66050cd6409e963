// The filter box: a drop-down list of the filter's entries, which hands the chosen mask to the
// file list.
#include "base/code_page.h"
#include "front_win32/navigator_boxes.h"
#include "front_win32/navigator_rows.h"

namespace dirpad::front_win32 {

void FilterComboBox::create(
    HWND parent, const shell_core::Bounds& bounds, int id, const std::string& filter)
{
    m_filter = filter;
    shell_core::Bounds withList = bounds;
    withList.height = bounds.height + 8 * 13 + 2;
    createStandard(
        parent, "COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, withList, id);
}

// The entries are built as the box is first shown; the first is chosen and no mask is passed.
void FilterComboBox::shown()
{
    m_entries = navigator::parseFilter(m_filter, CodePage::current());
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const auto& entry : m_entries)
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.shown.c_str()));
    SendMessageA(m_handle, CB_SETCURSEL, m_entries.empty() ? WPARAM(-1) : 0, 0);
}

void FilterComboBox::onCommand(int code)
{
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped))
        passMask();
}

void FilterComboBox::passMask()
{
    const auto index = static_cast<int>(SendMessageA(m_handle, CB_GETCURSEL, 0, 0));
    const std::string mask = index >= 0 && index < static_cast<int>(m_entries.size())
        ? m_entries[static_cast<std::size_t>(index)].mask
        : std::string("*.*");
    if (m_fileList)
        m_fileList->setMask(mask);
}

LRESULT FilterComboBox::onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    if (message == WM_CHAR) {
        if (const auto typed = typedCharBytes(wParam); typed && *typed != " ") {
            if (typed->empty())
                return 0;
            const auto found = m_typeAhead.key(*typed, keyClockMs(),
                {m_entries.size(),
                    [this](std::size_t i) -> std::string_view { return m_entries[i].shown; },
                    CodePage::current()});
            if (found) {
                SendMessageA(m_handle, CB_SETCURSEL, *found, 0);
                passMask();
            }
            return 0;
        }
    }
    handled = false;
    return 0;
}

} // namespace dirpad::front_win32
