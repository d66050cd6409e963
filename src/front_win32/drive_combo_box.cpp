// The drive box: a drop-down list drawn with the drive pictures, linked both ways with the
// directory list.
#include "base/code_page.h"
#include "front_win32/glyphs.h"
#include "front_win32/navigator_boxes.h"
#include "front_win32/navigator_rows.h"
#include "platform/file_system.h"
#include "platform/volumes.h"

#include <utility>

namespace dirpad::front_win32 {

using navigator::PathSyntax;

// The directory list's way back to the drive box, as the core's Drives.
class DriveComboBox::DirListLink final : public navigator::Drives {
public:
    explicit DirListLink(DriveComboBox& box)
        : m_box(box)
    {
    }
    std::string driveOf(const std::string& path) override { return m_box.driveOfPath(path); }
    std::string workingDirectory(const std::string& drive) override
    {
        return m_box.driveDirectory(drive);
    }
    void directoryEntered(const std::string& directory) override
    {
        m_box.m_model.noteDirectory(directory);
    }
    void chooseDrive(const std::string& drive) override { m_box.chooseDrive(drive); }

private:
    DriveComboBox& m_box;
};

DriveComboBox::DriveComboBox()
    : m_link(std::make_unique<DirListLink>(*this))
{
    // A nonzero answer means the directory could not be read; the cleared string makes shown()
    // start with no drive.
    if (platform::systemFileSystem().currentDirectory(m_startDirectory) != 0)
        m_startDirectory.clear();
}

DriveComboBox::~DriveComboBox()
{
    // The list holds a bare pointer to m_link, which goes with this box, so the list has to let go
    // of it here.
    if (m_dirList)
        m_dirList->setDrives(nullptr);
}

void DriveComboBox::create(
    HWND parent, const shell_core::Bounds& bounds, int id, int visibleRows, int rowHeight)
{
    // The window's height includes the list that drops down, `visibleRows` rows high.
    shell_core::Bounds withList = bounds;
    // A box 21 high with 8 rows of 16 becomes 21 + 128 + 2 = 151.
    withList.height = bounds.height + visibleRows * rowHeight + 2;
    createStandard(parent, "COMBOBOX", "",
        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0,
        withList, id);
}

void DriveComboBox::setDirList(DirectoryListBox* dirList)
{
    // A list linked earlier is unhooked first, so that it does not go on calling into this box.
    if (m_dirList)
        m_dirList->setDrives(nullptr);
    m_dirList = dirList;
    if (dirList)
        dirList->setDrives(m_link.get());
}

void DriveComboBox::shown()
{
    m_model.build(platform::systemVolumeTable().volumes(), CodePage::current());
    // While m_showing is set, onCommand returns at once, so refilling the box cannot choose a
    // drive. The earlier value is put back afterwards, so an inner call would not end an outer
    // one's refill.
    const bool wasShowing = std::exchange(m_showing, true);
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    // The strings go in unsorted, in the model's order: a row number in the box is an index into
    // entries(), which chooseIndex and draw count on.
    for (const navigator::DriveEntry& entry : m_model.entries())
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    SendMessageA(m_handle, CB_SETCURSEL, WPARAM(-1), 0);
    m_showing = wasShowing;
    chooseDrive(m_startDirectory.empty() ? std::nullopt : m_model.driveOf(m_startDirectory));
}

void DriveComboBox::chooseDrive(const std::optional<std::string>& drive)
{
    // Noted before the model takes the new drive, while the list still shows the directory that is
    // being left.
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    if (!m_model.takeDrive(drive))
        return;
    showSelection();
    if (m_dirList)
        m_dirList->switchDrive(m_model.drive());
}

void DriveComboBox::chooseIndex(int index)
{
    const auto& entries = m_model.entries();
    // CB_GETCURSEL answers -1 when no row is chosen; such an index is dropped here.
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
        chooseDrive(entries[static_cast<std::size_t>(index)].drive);
}

void DriveComboBox::showSelection()
{
    const auto selected = m_model.selected();
    SendMessageA(m_handle, CB_SETCURSEL, selected ? static_cast<WPARAM>(*selected) : WPARAM(-1), 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

std::string DriveComboBox::driveDirectory(const std::string& drive)
{
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    return m_model.workingDirectory(drive, platform::systemFileSystem());
}

std::string DriveComboBox::driveOfPath(const std::string& path) const
{
    // A path for which the model finds no drive is answered with its root by Windows path syntax,
    // so the answer need not be an entry of the box.
    if (auto drive = m_model.driveOf(path))
        return *drive;
    return PathSyntax::windows(CodePage::current()).root(path);
}

void DriveComboBox::onCommand(int code)
{
    if (m_showing)
        return;
    // With the list down, moving through the rows sends CBN_SELCHANGE but switches nothing until
    // CBN_SELENDOK confirms the row; with it closed, each change by the arrow keys counts at once.
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped))
        chooseIndex(static_cast<int>(SendMessageA(m_handle, CB_GETCURSEL, 0, 0)));
}

LRESULT DriveComboBox::onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    if (message == WM_CHAR) {
        // Backspace reaches the type-ahead alone: its answer is dropped and the selection stays.
        if (wParam == '\b') {
            (void)m_model.typeAhead(
                navigator::TypedKey::Backspace, {}, keyClockMs(), CodePage::current());
            return 0;
        }
        // A space falls through with `handled` cleared; other typed text is consumed here even
        // when no row matches.
        if (const auto typed = typedCharBytes(wParam); typed && *typed != " ") {
            const auto found = m_model.typeAhead(
                navigator::TypedKey::Text, *typed, keyClockMs(), CodePage::current());
            // A match on the row already selected does not switch the directory list again.
            if (found && m_model.selected() != found)
                chooseIndex(static_cast<int>(*found));
            return 0;
        }
    }
    handled = false;
    return 0;
}

void DriveComboBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    const auto& entries = m_model.entries();
    // An empty box can be asked to draw item -1, which as an unsigned itemID lies beyond the
    // entries; then just the focus is drawn.
    if (item.itemID < entries.size()) {
        const navigator::DriveEntry& entry = entries[item.itemID];
        const GlyphSize size = driveGlyphSize(entry.glyph);
        const int height = item.rcItem.bottom - item.rcItem.top;
        drawDriveGlyph(item.hDC, item.rcItem.left + 2, item.rcItem.top + (height - size.height) / 2,
            entry.glyph);
        drawRowText(item, size.width + 6, entry.text, DT_VCENTER);
    }
    drawFocus(item);
}

} // namespace dirpad::front_win32
