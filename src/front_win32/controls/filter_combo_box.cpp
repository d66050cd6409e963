// The filter box: a drop-down list of the filter's entries, which hands the chosen mask to the
// file list through the navigator's filter box.
#include "controls/filter_combo_box.h"

#include "base/code_page.h"
#include "controls/file_list_box.h"
#include "controls/navigator_rows.h"

namespace dirpad::front_win32 {

FilterComboBox::FilterComboBox()
{
    // The file list is looked up when a mask arrives, not now, so setFileList may be called after
    // construction. Without a file list the mask is dropped.
    m_box.setMaskTaker([this](const std::string& mask) {
        if (m_fileList)
            m_fileList->setMask(mask);
    });
}

void FilterComboBox::create(const CreateArgs& args)
{
    m_box.setFilter(args.filter);
    shell_core::Bounds withList = args.bounds;
    // The window's height includes the list that drops down: the sum adds 106, so a box 21 high
    // makes a window 127 high.
    withList.height = args.bounds.height + 8 * 13 + 2;
    createStandard(args.parent, "COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
        withList, args.id);
}

void FilterComboBox::showEntries(const std::vector<navigator::FilterEntry>& entries)
{
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const auto& entry : entries)
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.shown.c_str()));
}

void FilterComboBox::showChosen(std::optional<std::size_t> row)
{
    // No row becomes -1, which clears the box's selection.
    SendMessageA(m_handle, CB_SETCURSEL, row ? static_cast<WPARAM>(*row) : WPARAM(-1), 0);
}

void FilterComboBox::onCommand(int code)
{
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Rows passed while the list is open do not change the mask; the finished pick does, or a
    // change made with the list closed.
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
        const LRESULT row = SendMessageA(m_handle, CB_GETCURSEL, 0, 0);
        // CB_ERR (-1) is handed on as an empty choice, not skipped.
        m_box.choose(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
    }
}

bool FilterComboBox::onChar(WPARAM unit)
{
    const auto typed = typedCharBytes(unit);
    // Only a character that the filter box takes is reported as handled.
    return typed && m_box.type(*typed, keyClockMs()) == navigator::FilterBox::Typed::Taken;
}

} // namespace dirpad::front_win32
