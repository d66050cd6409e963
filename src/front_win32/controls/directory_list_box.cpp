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

// The list reads the system's own file system, with Windows path rules in the code page current at
// this moment.
DirectoryListBox::DirectoryListBox()
    : m_list(platform::systemFileSystem(), PathSyntax::windows(CodePage::current()))
{
    // As the list's follower this box gets changeDirectory, which carries a newly entered
    // directory on to the file list.
    m_list.setFollower(this);
}

void DirectoryListBox::create(const CreateArgs& args)
{
    createList(args, LBS_HASSTRINGS);
}

void DirectoryListBox::shown()
{
    // Only a list still at generation 0 is built here, so showing the window again keeps the
    // directory and selection that the list already has.
    if (m_list.generation() != 0)
        return;
    m_list.rebuild();
    showEntries();
}

void DirectoryListBox::changeDirectory(const std::string& directory)
{
    // The rows are brought up to date before the file list starts reading. A showEntries that
    // follows, as in openSelectedEntry, then finds the same generation and returns at once.
    showEntries();
    if (m_fileList)
        m_fileList->changeDirectory(directory);
}

void DirectoryListBox::showEntries()
{
    // Equal generations mean that the window already holds these entries, so the refill and its
    // repaint are left out.
    if (m_shownGeneration == m_list.generation())
        return;
    m_shownGeneration = m_list.generation();
    // Drawing is off while the rows are replaced. Turning it on again repaints nothing by itself,
    // hence the InvalidateRect at the end.
    SendMessageA(m_handle, WM_SETREDRAW, FALSE, 0);
    SendMessageA(m_handle, LB_RESETCONTENT, 0, 0);
    // The texts are there for screen readers; the rows are drawn from the list.
    for (std::size_t i = 0; i < m_list.entries().size(); ++i) {
        const std::string text = m_list.displayText(i);
        SendMessageA(m_handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // LB_RESETCONTENT dropped the window's selection, so it is set again from the list.
    showSelectedRow(m_list.selected());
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

void DirectoryListBox::clicked()
{
    if (onClick)
        onClick();
}

std::optional<LRESULT> DirectoryListBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return sendToControl(m_control, message, wParam, lParam);
}

void DirectoryListBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    // An empty list box asks for its focus with item -1, which as an unsigned number is larger
    // than any row; only the focus is then drawn.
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
