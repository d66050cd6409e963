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
    m_list = navigator::FilterList(CodePage::current());
    m_list.setFilter(m_filter);
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const auto& entry : m_list.entries())
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.shown.c_str()));
    SendMessageA(m_handle, CB_SETCURSEL, m_list.entries().empty() ? WPARAM(-1) : 0, 0);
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
    const std::string mask = m_list.maskAt(
        index >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index)) : std::nullopt);
    if (m_fileList)
        m_fileList->setMask(mask);
}

LRESULT FilterComboBox::onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    if (message == WM_CHAR) {
        if (const auto typed = typedCharBytes(wParam); typed && *typed != " ") {
            const auto found = m_list.typeAhead(navigator::TypedKey::Text, *typed, keyClockMs());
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
