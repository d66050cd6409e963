// The drive box: a drop-down list drawn with the drive pictures, linked both ways with the
// directory list through the navigator's drive box.
#include "controls/drive_combo_box.h"

#include "base/code_page.h"
#include "controls/glyphs.h"
#include "controls/navigator_rows.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "shell_core/row_layout.h"

#include <utility>

namespace dirpad::front_win32 {

namespace {

// A result other than 0 is a failure. Whatever the call left in the string is then cleared, so the
// drive box starts with an empty directory.
std::string startDirectory()
{
    std::string directory;
    if (platform::systemFileSystem().currentDirectory(directory) != 0)
        directory.clear();
    return directory;
}

} // namespace

DriveComboBox::DriveComboBox()
    : m_box(*this, platform::systemVolumeTable(), platform::systemFileSystem(),
        navigator::PathSyntax::windows(CodePage::current()), startDirectory())
{
}

void DriveComboBox::create(const CreateArgs& args)
{
    // Kept before the window is made, because a box with rows of fixed height, drawn by its owner,
    // asks for that height (WM_MEASUREITEM) while it is being created.
    m_createdRowHeight = args.rowHeight;
    m_visibleRows = args.visibleRows;
    // The window's height includes the list that drops down, `visibleRows` rows high.
    shell_core::Bounds withList = args.bounds;
    // A box 21 high with 8 rows of 16 makes a window 21 + 128 + 2 = 151 high.
    withList.height = args.bounds.height + args.visibleRows * args.rowHeight + 2;
    createStandard(args.parent, "COMBOBOX", "",
        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0,
        withList, args.id);
}

void DriveComboBox::showEntries(const std::vector<navigator::DriveEntry>& entries)
{
    // While m_showing is set, onCommand ignores the box's notifications, so filling it is not
    // taken for a choice by the user. The earlier value is put back at the end instead of false,
    // so a call made inside another leaves the outer guard standing.
    const bool wasShowing = std::exchange(m_showing, true);
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const navigator::DriveEntry& entry : entries)
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    // Row -1 leaves the box with nothing selected; showSelected sets the row.
    SendMessageA(m_handle, CB_SETCURSEL, WPARAM(-1), 0);
    m_showing = wasShowing;
}

void DriveComboBox::showSelected(std::optional<std::size_t> row)
{
    const bool wasShowing = std::exchange(m_showing, true);
    SendMessageA(m_handle, CB_SETCURSEL, row ? static_cast<WPARAM>(*row) : WPARAM(-1), 0);
    m_showing = wasShowing;
    InvalidateRect(m_handle, nullptr, TRUE);
}

void DriveComboBox::onCommand(int code)
{
    if (m_showing)
        return;
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // With the list open, CBN_SELCHANGE comes for each row the user passes, so only CBN_SELENDOK,
    // the finished pick, counts. With the list closed, a change of row is itself the choice.
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
        const LRESULT row = SendMessageA(m_handle, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL answers CB_ERR, which is -1, when no row is selected; nothing is chosen
        // then.
        if (row >= 0)
            m_box.chooseRow(static_cast<std::size_t>(row));
    }
}

// The closed box's keys; the opened list keeps its own until a pick.
bool DriveComboBox::onKeyDown(WPARAM key)
{
    // Returning false leaves the key to the box's own handling.
    if (!plainKey() || SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0)
        return false;
    const auto moved = listKey(key);
    if (!moved)
        return false;
    m_box.moveByKey(*moved, static_cast<std::size_t>(m_visibleRows));
    return true;
}

bool DriveComboBox::onChar(WPARAM unit)
{
    // Backspace is taken before typedCharBytes sees it and always counts as handled.
    if (unit == '\b') {
        m_box.backspace(keyClockMs(), CodePage::current());
        return true;
    }
    // An empty result means that this unit gives no complete character to search with, so it is
    // not reported as taken.
    const auto typed = typedCharBytes(unit);
    return typed
        && m_box.type(*typed, keyClockMs(), CodePage::current())
        == navigator::DriveBox::Typed::Taken;
}

void DriveComboBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    const auto& entries = m_box.list().entries();
    // The closed box is drawn with item -1 when no row is selected. As an unsigned number that
    // fails this test, and the box stays without picture and text.
    if (item.itemID < entries.size()) {
        const navigator::DriveEntry& entry = entries[item.itemID];
        const GlyphSize size = driveGlyphSize(entry.glyph);
        const auto place = shell_core::rows::driveRow(
            item.rcItem.bottom - item.rcItem.top, size.width, size.height);
        drawDriveGlyph(item.hDC, item.rcItem.left + place.glyphLeft,
            item.rcItem.top + place.glyphTop, entry.glyph);
        drawRowText(item, place.textLeft, entry.text, DT_VCENTER);
    }
    drawFocus(item);
}

} // namespace dirpad::front_win32
