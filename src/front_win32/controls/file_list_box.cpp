// The file list: a list box without texts of its own, its rows drawn from the core's names.
#include "controls/file_list_box.h"

#include "base/code_page.h"
#include "controls/navigator_rows.h"
#include "controls/win32_text.h"
#include "platform/file_system.h"
#include "shell_core/row_layout.h"

#include <algorithm>

namespace dirpad::front_win32 {

using navigator::PathSyntax;

FileListBox::FileListBox()
    : m_list(platform::systemFileSystem(), PathSyntax::windows(CodePage::current()))
{
    m_list.setObserver(this);
}

void FileListBox::create(const CreateArgs& args)
{
    createList(args, LBS_NODATA);
    // The rows keep no strings, yet each has a text, answered below from the list. Said in the
    // style after the list box was made (it takes no data with strings), so that the system hands
    // another program that asks for a row's text the whole text, not an item's data.
    SetWindowLongPtrW(m_handle, GWL_STYLE, GetWindowLongPtrW(m_handle, GWL_STYLE) | LBS_HASSTRINGS);
}

void FileListBox::entriesChanged()
{
    SendMessageA(m_handle, LB_SETCOUNT, m_list.entries().size(), 0);
    showSelectedRow(m_list.selected());
    SendMessageA(m_handle, LB_SETTOPINDEX, 0, 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void FileListBox::busyStarted()
{
    m_savedCursor = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void FileListBox::busyEnded()
{
    SetCursor(m_savedCursor);
}

void FileListBox::onCommand(int code)
{
    if (code == LBN_SELCHANGE) {
        const LRESULT row = SendMessageA(m_handle, LB_GETCURSEL, 0, 0);
        m_list.select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
    }
}

void FileListBox::opened()
{
    if (onDoubleClick)
        onDoubleClick();
}

std::optional<LRESULT> FileListBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The rows hold no texts of their own; a screen reader or another program asks this way.
    case LB_GETTEXTLEN:
        if (wParam >= m_list.entries().size())
            return LB_ERR;
        return static_cast<LRESULT>(widen(m_list.entries()[wParam]).size());
    case LB_GETTEXT: {
        if (wParam >= m_list.entries().size() || lParam == 0)
            return LB_ERR;
        const std::wstring text = widen(m_list.entries()[wParam]);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return static_cast<LRESULT>(text.size());
    }
    default:
        return sendToControl(m_control, message, wParam, lParam);
    }
}

void FileListBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    const auto& entries = m_list.entries();
    if (item.itemID < entries.size())
        drawRowText(
            item, shell_core::rows::kFileTextLeft, std::string(entries[item.itemID]), DT_TOP);
    drawFocus(item);
}

} // namespace dirpad::front_win32
