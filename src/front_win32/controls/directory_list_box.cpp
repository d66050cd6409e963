// The directory list: a list box drawn with the folder pictures and indents, in which only a
// plain left click or a key chooses an entry.
#include "controls/directory_list_box.h"

#include "base/code_page.h"
#include "controls/file_list_box.h"
#include "controls/glyphs.h"
#include "controls/navigator_rows.h"
#include "platform/file_system.h"
#include "shell_core/row_layout.h"

#include <algorithm>

namespace dirpad::front_win32 {

using navigator::PathSyntax;

DirectoryListBox::DirectoryListBox()
    : m_list(platform::systemFileSystem(), PathSyntax::windows(CodePage::current()))
{
    // Registers this object as the list's follower, so that a directory the list enters arrives at
    // changeDirectory below and goes on to the file list.
    m_list.setFollower(this);
}

void DirectoryListBox::create(const CreateArgs& args)
{
    // With LBS_HASSTRINGS the list box keeps its own copy of each text. showEntries depends on
    // that, since it adds the texts from a string that lives for one turn of its loop.
    createList(args, LBS_HASSTRINGS);
}

void DirectoryListBox::shown()
{
    // Only a list still at generation 0 is built here; showing the window again keeps the entries
    // and the selection.
    if (m_list.generation() != 0)
        return;
    m_list.rebuild();
    showEntries();
}

void DirectoryListBox::changeDirectory(const std::string& directory)
{
    // The rows are refilled before the file list is told, so this box already shows the new
    // directory while the file list reads it.
    showEntries();
    if (m_fileList)
        m_fileList->changeDirectory(directory);
}

void DirectoryListBox::showEntries()
{
    // openSelectedEntry and switchDrive call this after the list has acted, when changeDirectory
    // may have refilled the rows already. The generation is then the one shown, and a second
    // refill is skipped.
    if (m_shownGeneration == m_list.generation())
        return;
    m_shownGeneration = m_list.generation();
    // Painting is off during the refill, so that the box does not flicker through half-filled
    // states; the rows are marked for painting once it is on again.
    SendMessageA(m_handle, WM_SETREDRAW, FALSE, 0);
    SendMessageA(m_handle, LB_RESETCONTENT, 0, 0);
    // The texts are there for screen readers; the rows are drawn from the list.
    for (std::size_t i = 0; i < m_list.entries().size(); ++i) {
        const std::string text = m_list.displayText(i);
        SendMessageA(m_handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const auto selected = m_list.selected();
    // An index of -1 clears the selection.
    SendMessageA(m_handle, LB_SETCURSEL, selected ? static_cast<WPARAM>(*selected) : WPARAM(-1), 0);
    SendMessageA(m_handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void DirectoryListBox::openSelectedEntry()
{
    m_list.openSelectedEntry();
    showEntries();
}

void DirectoryListBox::switchDrive(const std::optional<std::string>& drive)
{
    m_list.switchDrive(drive);
    showEntries();
}

void DirectoryListBox::userSelects(std::size_t row)
{
    // Also covers an empty list, where even row 0 is out of range.
    if (row >= m_list.entries().size())
        return;
    // LB_SETCURSEL sends the parent no LBN_SELCHANGE, so the list and onClick are told by hand.
    // Choosing a row does not open it; that is left to openSelectedEntry.
    SendMessageA(m_handle, LB_SETCURSEL, row, 0);
    m_list.select(row);
    if (onClick)
        onClick();
}

// The result says whether the key is one that moves in a list, not whether the selection moved.
bool DirectoryListBox::moveByKey(WPARAM key)
{
    const auto listed = listKey(key);
    if (!listed)
        return false;
    RECT client {};
    GetClientRect(m_handle, &client);
    // The lower bound of 1 keeps the division valid when the message fails with -1. A client area
    // 100 high with rows of 16 gives a page of 6 whole rows.
    const auto rowHeight = std::max<LRESULT>(1, SendMessageA(m_handle, LB_GETITEMHEIGHT, 0, 0));
    const auto rows = static_cast<std::size_t>((client.bottom - client.top) / rowHeight);
    if (const auto target
        = navigator::listKeyTarget(*listed, m_list.selected(), m_list.entries().size(), rows))
        userSelects(*target);
    // Taken even without a target row, so that the list box does not move the selection itself.
    return true;
}

std::optional<LRESULT> DirectoryListBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // For this message wParam holds the key in question. Claiming Return keeps a dialog from
        // giving it to its default button.
        return callDefault(message, wParam, lParam) | (wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    // The list's own mouse handling is left out: only a plain left click chooses an entry, and
    // every click counts, also one on the selected entry.
    case WM_LBUTTONDOWN: {
        // The list box never sees this press, so the focus has to be set here; a click with Ctrl
        // or Shift does this and no more.
        SetFocus(m_handle);
        if ((wParam & (MK_CONTROL | MK_SHIFT)) != 0)
            return 0;
        // The low word is the nearest row, the high word is not 0 when the point lies outside the
        // client area.
        const LRESULT hit = SendMessageA(m_handle, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0)
            userSelects(LOWORD(hit));
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The first press of the pair came as WM_LBUTTONDOWN and chose the row, so the second has
        // only to open it.
        if ((wParam & (MK_CONTROL | MK_SHIFT)) == 0)
            openSelectedEntry();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return 0;
    case WM_KEYDOWN: {
        const bool plain = plainKey();
        if (plain && wParam == VK_RETURN) {
            // Type-ahead hears of Enter first; a row it answers with is selected before the
            // opening, which acts on the selection.
            const auto found = m_list.typeAhead(navigator::TypedKey::Enter, {}, keyClockMs());
            if (found)
                userSelects(*found);
            openSelectedEntry();
            return 0;
        }
        if (plain && (wParam == VK_BACK || wParam == VK_ESCAPE)) {
            const auto key
                = wParam == VK_BACK ? navigator::TypedKey::Backspace : navigator::TypedKey::Escape;
            if (const auto found = m_list.typeAhead(key, {}, keyClockMs()))
                userSelects(*found);
            return 0;
        }
        if (plain && moveByKey(wParam))
            return 0;
        break;
    }
    case WM_CHAR:
        if (const auto typed = typedCharBytes(wParam)) {
            // An empty result is still taken, without a search, so the list box does not search by
            // itself.
            if (!typed->empty()) {
                if (const auto found
                    = m_list.typeAhead(navigator::TypedKey::Text, *typed, keyClockMs()))
                    userSelects(*found);
            }
            return 0;
        }
        // These characters follow the Return, Backspace and Escape presses handled under
        // WM_KEYDOWN and must not reach the list box's own search.
        if (wParam == '\r' || wParam == '\b' || wParam == 0x1B)
            return 0;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void DirectoryListBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    // An empty list box asks for item -1 to show the focus; as an unsigned number that fails this
    // test, and only the focus is drawn.
    if (item.itemID < m_list.entries().size()) {
        const std::size_t row = item.itemID;
        const navigator::Glyph glyph = m_list.entries()[row].glyph;
        const GlyphSize size = folderGlyphSize(glyph);
        const auto place = shell_core::rows::folderRow(
            m_list.indentLevel(row), item.rcItem.bottom - item.rcItem.top, size.width, size.height);
        drawFolderGlyph(
            item.hDC, item.rcItem.left + place.glyphLeft, item.rcItem.top + place.glyphTop, glyph);
        drawRowText(item, place.textLeft, m_list.displayText(row), DT_TOP);
    }
    drawFocus(item);
}

} // namespace dirpad::front_win32
