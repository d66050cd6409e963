// The filter box: a drop-down list of the filter's entries, which hands the chosen mask to the
// file list.
#include "controls/filter_combo_box.h"

#include "base/code_page.h"
#include "controls/file_list_box.h"
#include "controls/navigator_rows.h"

namespace dirpad::front_win32 {

void FilterComboBox::create(const CreateArgs& args)
{
    m_filter = args.filter;
    shell_core::Bounds withList = args.bounds;
    withList.height = args.bounds.height + 8 * 13 + 2;
    createStandard(args.parent, "COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
        withList, args.id);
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

std::optional<LRESULT> FilterComboBox::onMessage(UINT message, WPARAM wParam, LPARAM)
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
    return std::nullopt;
}

} // namespace dirpad::front_win32
