/*
 * Connects four window controls to models that hold the actual entries: window messages become
 * calls on a model, and the control is filled, selected and drawn from it. A chosen drive is
 * passed to the directory list, a directory change goes on to the file list, and the filter box
 * hands its mask to the file list. The directory list can also reach back to the drive box through
 * a link object, so a drive change may start at either end. The boxes refer to each other by plain
 * pointers that may be null. Typed characters pass through one shared conversion before they
 * search the rows.
 */
#include "front_win32/navigator_boxes.h"

#include "base/code_page.h"
#include "front_win32/glyphs.h"
#include "front_win32/win32_text.h"
#include "platform/file_system.h"
#include "platform/volumes.h"

#include <algorithm>
#include <utility>

namespace dirpad::front_win32 {

namespace {

using navigator::PathSyntax;

// Counts from system start, not from a calendar date. The 64-bit counter doesn't wrap after about
// 49.7 days as the 32-bit one does.
std::int64_t nowMs()
{
    return static_cast<std::int64_t>(GetTickCount64());
}

// A row's background and text colours, and its focus rectangle.
struct RowColours {
    // Constructing this fills the whole row, so the draw methods create it before anything else;
    // created later, it would cover the text and picture.
    explicit RowColours(const DRAWITEMSTRUCT& item)
        : selected((item.itemState & ODS_SELECTED) != 0)
    {
        FillRect(
            item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // Transparent mode keeps DrawText from filling behind the letters with the device
        // context's own background colour.
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    bool selected;
};

void drawRowText(const DRAWITEMSTRUCT& item, int left, const std::string& text, UINT vertical)
{
    RECT rect = item.rcItem;
    rect.left += left;
    // The length is passed, so no terminating zero is relied on. DT_NOPREFIX keeps an ampersand in
    // a name such as R&D from turning into an underline.
    DrawTextA(item.hDC, text.data(), static_cast<int>(text.size()), &rect,
        DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | vertical);
}

void drawFocus(const DRAWITEMSTRUCT& item)
{
    // ODS_NOFOCUSRECT is set while the system hides keyboard cues. DrawFocusRect inverts pixels,
    // so a second call on the same row would erase the rectangle.
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0)
        DrawFocusRect(item.hDC, &item.rcItem);
}

// Shift isn't tested here; a caller to whom it matters checks it separately, as the file list does
// for Return.
bool plainKey()
{
    return !keyDown(VK_CONTROL) && !keyDown(VK_MENU);
}

} // namespace

// Callers treat the results differently: an empty string is swallowed without a search, while no
// value lets the key go on to other handling. Thus 0x41 gives the byte for A and 0x08 gives no
// value.
std::optional<std::string> typedCharBytes(WPARAM character)
{
    const auto code = static_cast<char32_t>(character);
    if (code < 0x20 || code == 0x7F)
        return std::nullopt;
    std::string bytes;
    // Clearing makes the failure result empty whatever appendChar may have left in the string.
    if (!CodePage::current().appendChar(bytes, code))
        bytes.clear();
    return bytes;
}

// The file list.

FileListBox::FileListBox()
    : m_list(platform::systemFileSystem(), PathSyntax::windows(CodePage::current()))
{
    m_list.setObserver(this);
}

void FileListBox::create(HWND parent, const shell_core::Bounds& bounds, int id, int itemHeight)
{
    // With LBS_NODATA the list box stores only a row count, so entriesChanged sets that count and
    // draw takes the texts from m_list.
    createStandard(parent, "LISTBOX", "",
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA
            | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE, bounds, id);
    SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, itemHeight);
}

void FileListBox::entriesChanged()
{
    // The count has to be set before the selection, because the selected row must exist.
    SendMessageA(m_handle, LB_SETCOUNT, m_list.entries().size(), 0);
    const auto selected = m_list.selected();
    SendMessageA(m_handle, LB_SETCURSEL, selected ? static_cast<WPARAM>(*selected) : WPARAM(-1), 0);
    // Selecting a row can scroll it into view, so the return to the top comes after it.
    SendMessageA(m_handle, LB_SETTOPINDEX, 0, 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void FileListBox::busyStarted()
{
    // There is one place for the saved cursor, so start and end must come in pairs; a nested start
    // would save the wait cursor and leave it showing.
    m_savedCursor = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void FileListBox::busyEnded()
{
    SetCursor(m_savedCursor);
}

void FileListBox::selectRow(std::optional<std::size_t> row)
{
    // A selection set by message sends no LBN_SELCHANGE, so the model is told separately.
    SendMessageA(m_handle, LB_SETCURSEL, row ? static_cast<WPARAM>(*row) : WPARAM(-1), 0);
    m_list.select(row);
}

navigator::TypeAhead::Entries FileListBox::typeAheadEntries() const
{
    const auto& entries = m_list.entries();
    // The callback refers to the model's entries and hands out views, so the result must be used
    // before the list changes.
    return {entries.size(), [&entries](std::size_t i) -> std::string_view { return entries[i]; },
        m_list.codePage()};
}

void FileListBox::onCommand(int code)
{
    if (code == LBN_SELCHANGE) {
        const LRESULT row = SendMessageA(m_handle, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL answers -1 when no row is selected, which becomes an empty selection in the
        // model.
        m_list.select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
    } else if (code == LBN_DBLCLK && onDoubleClick) {
        onDoubleClick();
    }
}

// Only paths that leave the switch by break set handled to false; an early return keeps the value
// the caller passed in.
LRESULT FileListBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (message) {
    // The rows hold no texts of their own; a screen reader asks for them this way.
    case LB_GETTEXTLEN:
        // wParam is unsigned, so an index of -1 is also refused by this one test.
        if (wParam >= m_list.entries().size())
            return LB_ERR;
        return static_cast<LRESULT>(widen(m_list.entries()[wParam]).size());
    case LB_GETTEXT: {
        if (wParam >= m_list.entries().size() || lParam == 0)
            return LB_ERR;
        const std::wstring text = widen(m_list.entries()[wParam]);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        // The message carries no buffer size: the caller must provide room for the length reported
        // by LB_GETTEXTLEN plus the terminating zero.
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return static_cast<LRESULT>(text.size());
    }
    // Asking for the message keeps a dialog from using Return for its default button, so the key
    // arrives below as WM_KEYDOWN.
    case WM_GETDLGCODE:
        // Return opens the selected file as a double-click does.
        return callControl(message, wParam, lParam) | (wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    case WM_KEYDOWN:
        // Return without a selection is still consumed. With Ctrl, Alt or Shift held it goes on to
        // the remaining handling.
        if (wParam == VK_RETURN && plainKey() && !keyDown(VK_SHIFT)) {
            if (m_list.selected() && onDoubleClick)
                onDoubleClick();
            return 0;
        }
        if (wParam == VK_BACK) {
            if (const auto found = m_typeAhead.backspace(nowMs(), typeAheadEntries()))
                selectRow(found);
            return 0;
        }
        break;
    case WM_CHAR:
        if (const auto typed = typedCharBytes(wParam)) {
            if (!typed->empty()) {
                if (const auto found = m_typeAhead.key(*typed, nowMs(), typeAheadEntries()))
                    selectRow(found);
            }
            return 0;
        }
        // These characters follow key presses already dealt with in WM_KEYDOWN; swallowing them
        // keeps them from the list box's own character search.
        if (wParam == '\r' || wParam == '\b')
            return 0;
        break;
    default:
        break;
    }
    handled = false;
    return 0;
}

void FileListBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    const auto& entries = m_list.entries();
    // An empty list box can ask for row -1 to show its focus. As an unsigned number that is beyond
    // the entries, so only the focus is drawn.
    if (item.itemID < entries.size())
        drawRowText(item, 2, std::string(entries[item.itemID]), DT_TOP);
    drawFocus(item);
}

// The directory list.

DirectoryListBox::DirectoryListBox()
    : m_list(platform::systemFileSystem(), PathSyntax::windows(CodePage::current()))
{
    m_list.setFollower(this);
}

void DirectoryListBox::create(HWND parent, const shell_core::Bounds& bounds, int id, int itemHeight)
{
    // LBS_HASSTRINGS makes the list box keep its own copies of the texts, so showEntries must
    // refill them when the model changes.
    createStandard(parent, "LISTBOX", "",
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
            | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE, bounds, id);
    SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, itemHeight);
}

void DirectoryListBox::shown()
{
    // Generation 0 means nothing has been built yet, so showing the list again later doesn't
    // rebuild it.
    if (m_list.generation() != 0)
        return;
    m_list.rebuild();
    showEntries();
}

void DirectoryListBox::changeDirectory(const std::string& directory)
{
    // The rows are brought up to date before the file list starts on the new directory.
    showEntries();
    if (m_fileList)
        m_fileList->changeDirectory(directory);
}

void DirectoryListBox::showEntries()
{
    // Callers may ask more than once for the same change, as when opening an entry also leads to
    // changeDirectory; the generation check makes the extra call cheap and keeps the scroll
    // position.
    if (m_shownGeneration == m_list.generation())
        return;
    m_shownGeneration = m_list.generation();
    // Drawing is off while the rows are replaced, so the half-filled list isn't painted. Turning
    // it on again doesn't repaint by itself, hence the InvalidateRect at the end.
    SendMessageA(m_handle, WM_SETREDRAW, FALSE, 0);
    SendMessageA(m_handle, LB_RESETCONTENT, 0, 0);
    // The texts are there for screen readers; the rows are drawn from the list.
    for (std::size_t i = 0; i < m_list.entries().size(); ++i) {
        const std::string text = m_list.displayText(i);
        SendMessageA(m_handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const auto selected = m_list.selected();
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

// Common path for mouse, arrow keys and type-ahead. LB_SETCURSEL sends no notification, so the
// model and onClick are served by hand, the model first so that the handler sees the new
// selection.
void DirectoryListBox::userSelects(std::size_t row)
{
    if (row >= m_list.entries().size())
        return;
    SendMessageA(m_handle, LB_SETCURSEL, row, 0);
    m_list.select(row);
    if (onClick)
        onClick();
}

bool DirectoryListBox::moveByKey(WPARAM key)
{
    const auto count = static_cast<std::int64_t>(m_list.entries().size());
    if (count == 0)
        return false;
    // Without a selection the start is -1: Down leads to row 0, and Up gives -2, which is clamped
    // to row 0.
    const std::int64_t current
        = m_list.selected() ? static_cast<std::int64_t>(*m_list.selected()) : -1;
    RECT client {};
    GetClientRect(m_handle, &client);
    const auto rowHeight = std::max<LRESULT>(1, SendMessageA(m_handle, LB_GETITEMHEIGHT, 0, 0));
    // One row less than fits stays as overlap: 130 pixels with 13-pixel rows give a page of 9. The
    // floor on the row height avoids dividing by zero.
    const std::int64_t page
        = std::max<std::int64_t>(1, (client.bottom - client.top) / rowHeight - 1);
    std::int64_t target = current;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        target = current - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = current + 1;
        break;
    case VK_PRIOR:
        target = current - page;
        break;
    case VK_NEXT:
        target = current + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    default:
        return false;
    }
    target = std::clamp<std::int64_t>(target, 0, count - 1);
    // At either end the key is consumed without reporting a click, because the row stays the same.
    if (target != current)
        userSelects(static_cast<std::size_t>(target));
    return true;
}

LRESULT DirectoryListBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (message) {
    case WM_GETDLGCODE:
        return callControl(message, wParam, lParam) | (wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    // The list's own mouse handling is left out: only a plain left click chooses an entry, and
    // every click counts, also one on the selected entry.
    case WM_LBUTTONDOWN: {
        // The list box doesn't see this click and so can't take the focus itself.
        SetFocus(m_handle);
        if ((wParam & (MK_CONTROL | MK_SHIFT)) != 0)
            return 0;
        // The low word is the nearest row and the high word is nonzero for a point outside the
        // client area. An unusable row is refused by userSelects.
        const LRESULT hit = SendMessageA(m_handle, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0)
            userSelects(LOWORD(hit));
        return 0;
    }
    // The first press of the pair arrived as WM_LBUTTONDOWN and has already selected the row under
    // the pointer.
    case WM_LBUTTONDBLCLK:
        if ((wParam & (MK_CONTROL | MK_SHIFT)) == 0)
            openSelectedEntry();
        return 0;
    // The list box never received the button press, so the moves and release that belong to it are
    // kept from it too.
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return 0;
    case WM_KEYDOWN: {
        const bool plain = plainKey();
        if (plain && wParam == VK_RETURN) {
            // The type-ahead hears of Return first, and a row it returns is selected before the
            // entry is opened.
            const auto found = m_list.typeAhead(navigator::TypedKey::Enter, {}, nowMs());
            if (found)
                userSelects(*found);
            openSelectedEntry();
            return 0;
        }
        if (plain && (wParam == VK_BACK || wParam == VK_ESCAPE)) {
            const auto key
                = wParam == VK_BACK ? navigator::TypedKey::Backspace : navigator::TypedKey::Escape;
            if (const auto found = m_list.typeAhead(key, {}, nowMs()))
                userSelects(*found);
            return 0;
        }
        // Movement keys held with Ctrl or Alt aren't taken here and go on to the remaining
        // handling.
        if (plain && moveByKey(wParam))
            return 0;
        break;
    }
    case WM_CHAR:
        if (const auto typed = typedCharBytes(wParam)) {
            if (!typed->empty()) {
                if (const auto found = m_list.typeAhead(navigator::TypedKey::Text, *typed, nowMs()))
                    userSelects(*found);
            }
            return 0;
        }
        // The characters of Return, Backspace and Escape follow their key presses and must not
        // start a search in the list box.
        if (wParam == '\r' || wParam == '\b' || wParam == 0x1B)
            return 0;
        break;
    default:
        break;
    }
    handled = false;
    return 0;
}

void DirectoryListBox::draw(const DRAWITEMSTRUCT& item) const
{
    const RowColours colours(item);
    if (item.itemID < m_list.entries().size()) {
        const std::size_t row = item.itemID;
        constexpr int kIndentStep = 4;
        constexpr int kIndentMargin = 2;
        constexpr int kTextGap = 4;
        // Level 2 gives 4 * 2 + 2 = 10 pixels; with a picture 16 wide, the text starts at 10 + 16
        // + 4 = 30.
        const int indent = kIndentStep * m_list.indentLevel(row) + kIndentMargin;
        const navigator::Glyph glyph = m_list.entries()[row].glyph;
        const GlyphSize size = folderGlyphSize(glyph);
        const int height = item.rcItem.bottom - item.rcItem.top;
        drawFolderGlyph(item.hDC, item.rcItem.left + indent,
            item.rcItem.top + (height - size.height) / 2, glyph);
        drawRowText(item, indent + size.width + kTextGap, m_list.displayText(row), DT_TOP);
    }
    drawFocus(item);
}

// The drive box.

// The directory list's way back to the drive box, as the core's Drives.
class DriveComboBox::DirListLink final : public navigator::Drives {
public:
    // Only a reference is kept. The box owns this link through m_link, so the link doesn't outlive
    // it.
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
    // Leads back to the directory list, since the box then calls switchDrive on it; takeDrive
    // returning false ends that round.
    void chooseDrive(const std::string& drive) override { m_box.chooseDrive(drive); }

private:
    DriveComboBox& m_box;
};

DriveComboBox::DriveComboBox()
    : m_link(std::make_unique<DirListLink>(*this))
{
    // A nonzero result means failure. The cleared path later makes shown choose no drive.
    if (platform::systemFileSystem().currentDirectory(m_startDirectory) != 0)
        m_startDirectory.clear();
}

DriveComboBox::~DriveComboBox()
{
    // The directory list would otherwise keep a pointer to the link destroyed with this box. A
    // list still linked must therefore be alive at this point.
    if (m_dirList)
        m_dirList->setDrives(nullptr);
}

int DriveComboBox::rowHeight() const
{
    return 13;
}

void DriveComboBox::create(HWND parent, const shell_core::Bounds& bounds, int id, int visibleRows)
{
    shell_core::Bounds withList = bounds;
    withList.height = bounds.height + visibleRows * rowHeight() + 2;
    createStandard(parent, "COMBOBOX", "",
        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0,
        withList, id);
}

void DriveComboBox::setDirList(DirectoryListBox* dirList)
{
    // The former list is unhooked first, or it would go on calling this box. Null is accepted and
    // just ends the link.
    if (m_dirList)
        m_dirList->setDrives(nullptr);
    m_dirList = dirList;
    if (dirList)
        dirList->setDrives(m_link.get());
}

void DriveComboBox::shown()
{
    m_model.build(platform::systemVolumeTable().volumes(), CodePage::current());
    // While the flag is set, onCommand ignores notifications from refilling. The earlier value is
    // restored afterwards, so a call made inside another doesn't clear the flag too soon.
    const bool wasShowing = std::exchange(m_showing, true);
    SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
    for (const navigator::DriveEntry& entry : m_model.entries())
        SendMessageA(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    SendMessageA(m_handle, CB_SETCURSEL, WPARAM(-1), 0);
    m_showing = wasShowing;
    chooseDrive(m_startDirectory.empty() ? std::nullopt : m_model.driveOf(m_startDirectory));
}

void DriveComboBox::chooseDrive(const std::optional<std::string>& drive)
{
    // The directory is noted before the switch, because afterwards the list may stand on another
    // drive.
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    if (!m_model.takeDrive(drive))
        return;
    showSelection();
    // The model's drive is passed on, not the argument, so box and directory list follow the same
    // value.
    if (m_dirList)
        m_dirList->switchDrive(m_model.drive());
}

void DriveComboBox::chooseIndex(int index)
{
    const auto& entries = m_model.entries();
    // CB_GETCURSEL gives -1 when nothing is selected; such an index is ignored.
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
    // Noting the present directory first lets the model answer from the current state for the
    // drive now in use.
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    return m_model.workingDirectory(drive, platform::systemFileSystem());
}

std::string DriveComboBox::driveOfPath(const std::string& path) const
{
    // The model's list of drives is asked first; a path it can't place falls back to its root
    // under Windows path rules.
    if (auto drive = m_model.driveOf(path))
        return *drive;
    return PathSyntax::windows(CodePage::current()).root(path);
}

void DriveComboBox::onCommand(int code)
{
    if (m_showing)
        return;
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // In the open list, each arrow key reports CBN_SELCHANGE, so the choice waits for
    // CBN_SELENDOK. With the list closed, a change takes effect at once.
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped))
        chooseIndex(static_cast<int>(SendMessageA(m_handle, CB_GETCURSEL, 0, 0)));
}

LRESULT DriveComboBox::onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    if (message == WM_CHAR) {
        const auto entries = navigator::typeAheadEntries(m_model.entries(), CodePage::current());
        if (wParam == '\b') {
            (void)m_typeAhead.backspace(nowMs(), entries);
            return 0;
        }
        // A space isn't used for the search and goes on to the remaining handling.
        if (const auto typed = typedCharBytes(wParam); typed && *typed != " ") {
            if (typed->empty())
                return 0;
            const auto found = m_typeAhead.key(*typed, nowMs(), entries);
            // A match on the drive already selected is consumed without choosing it again.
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
    if (item.itemID < entries.size()) {
        const navigator::DriveEntry& entry = entries[item.itemID];
        const GlyphSize size = driveGlyphSize(entry.glyph);
        const int height = item.rcItem.bottom - item.rcItem.top;
        drawDriveGlyph(item.hDC, item.rcItem.left + 2, item.rcItem.top + (height - size.height) / 2,
            entry.glyph);
        // The 6 pixels are the 2 before the picture and a gap of 4 after it.
        drawRowText(item, size.width + 6, entry.text, DT_VCENTER);
    }
    drawFocus(item);
}

// The filter box.

void FilterComboBox::create(
    HWND parent, const shell_core::Bounds& bounds, int id, const std::string& filter)
{
    m_filter = filter;
    shell_core::Bounds withList = bounds;
    // A combo box's height includes its drop-down part: here 8 rows of 13 pixels plus 2, so a
    // 21-pixel box is created 127 high.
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
    // CB_SETCURSEL sends no selection notification, so this doesn't lead to passMask.
    SendMessageA(m_handle, CB_SETCURSEL, m_entries.empty() ? WPARAM(-1) : 0, 0);
}

void FilterComboBox::onCommand(int code)
{
    const bool dropped = SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // As in the drive box, browsing the open list passes nothing on until a choice is confirmed.
    if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped))
        passMask();
}

void FilterComboBox::passMask()
{
    const auto index = static_cast<int>(SendMessageA(m_handle, CB_GETCURSEL, 0, 0));
    // With no valid selection, as when the filter gives no entries, the mask falls back to one for
    // files of any name.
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
            const auto found = m_typeAhead.key(*typed, nowMs(),
                {m_entries.size(),
                    [this](std::size_t i) -> std::string_view { return m_entries[i].shown; },
                    CodePage::current()});
            if (found) {
                // The selection is set by message without a notification, so the mask has to be
                // passed on explicitly.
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
