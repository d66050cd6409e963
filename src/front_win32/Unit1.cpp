#include "Unit1.h"

#include "base/code_page.h"
#include "base/exceptions.h"
#include "base/locale_text.h"
#include "controls/glyphs.h"
#include "shell/application.h"
#include "shell_core/menu_hotkeys.h"
#include "shell_core/row_layout.h"

#include <algorithm>
#include <windowsx.h>

using dirpad::CodePage;
using dirpad::localeCaption;
using dirpad::front_win32::Application;
using dirpad::shell_core::Bounds;
using dirpad::shell_core::ControlKind;

namespace {

constexpr char kFormClass[] = "TForm1";
constexpr int kFirstControlId = 100;

void registerFormClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = Application::instance().module();
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hIcon = dirpad::front_win32::programIcon();
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kFormClass;
    RegisterClassExA(&windowClass);
}

} // namespace

TForm1::TForm1()
    : FormFont(dirpad::shell_core::form1Description())
    , Memo1(font)
    , m_description(dirpad::shell_core::form1Description())
{
    registerFormClass();
    const Bounds& place = m_description.bounds;
    const std::string caption = localeCaption(m_description.caption);
    HWND made = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, caption.c_str(),
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top, place.width, place.height,
        Application::instance().window(), nullptr, Application::instance().module(), nullptr);
    if (!made)
        throw dirpad::EOutOfResources("Error creating window");
    attach(made, false);
    SendMessageA(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_layout = dirpad::shell_core::scaledLayout(m_description, measuredHeight);
    createControls();
    createPopupMenu();
    setTabOrder();
    updateScrollRange();
}

TForm1::~TForm1()
{
    if (PopupMenu1)
        DestroyMenu(PopupMenu1);
    if (m_handle) {
        SetWindowLongPtrA(m_handle, GWLP_USERDATA, 0);
        DestroyWindow(m_handle);
    }
}

void TForm1::createControls()
{
    for (std::size_t i = 0; i < m_description.controls.size(); ++i) {
        const auto& control = m_description.controls[i];
        const Bounds& bounds = m_layout[i];
        const int id = kFirstControlId + static_cast<int>(i);
        const std::string caption = localeCaption(control.caption);
        HWND window = nullptr;
        switch (control.kind) {
        case ControlKind::Label:
            // SS_NOPREFIX is left off: an "&" marks the next character as the mnemonic.
            Label1 = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, bounds.left,
                bounds.top, bounds.width, bounds.height, m_handle,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application::instance().module(),
                nullptr);
            window = Label1;
            break;
        case ControlKind::DriveComboBox:
            DriveComboBox1.create({.parent = m_handle,
                .bounds = bounds,
                .id = id,
                .visibleRows = 8,
                .rowHeight = rowHeight(control)});
            window = DriveComboBox1.handle();
            break;
        case ControlKind::DirectoryListBox:
            DirectoryListBox1.create(
                {.parent = m_handle, .bounds = bounds, .id = id, .rowHeight = rowHeight(control)});
            window = DirectoryListBox1.handle();
            break;
        case ControlKind::FileListBox:
            FileListBox1.create(
                {.parent = m_handle, .bounds = bounds, .id = id, .rowHeight = rowHeight(control)});
            window = FileListBox1.handle();
            break;
        case ControlKind::FilterComboBox:
            FilterComboBox1.create({.parent = m_handle,
                .bounds = bounds,
                .id = id,
                .filter = std::string(m_description.filter)});
            window = FilterComboBox1.handle();
            break;
        case ControlKind::Memo:
            Memo1.create({.parent = m_handle, .bounds = bounds, .id = id});
            window = Memo1.handle();
            // Long lines are measured ahead while the program waits for input.
            Application::instance().addIdleWork([this] { return Memo1.measureAhead(); });
            break;
        case ControlKind::Button: {
            dirpad::front_win32::Button& button = control.name == "Button1" ? Button1 : Button2;
            button.create({.parent = m_handle, .bounds = bounds, .id = id, .caption = caption});
            window = button.handle();
            break;
        }
        }
        if (!window)
            throw dirpad::EOutOfResources("Error creating window");
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        m_controls.push_back(window);
        if (control.kind == ControlKind::Label)
            setLabelCaption(caption);
    }

    // The links of the navigator chain, as the description names them.
    for (const auto& control : m_description.controls) {
        if (control.link.empty())
            continue;
        if (control.kind == ControlKind::DriveComboBox)
            DriveComboBox1.setDirList(&DirectoryListBox1);
        else if (control.kind == ControlKind::DirectoryListBox)
            DirectoryListBox1.setFileList(&FileListBox1);
        else if (control.kind == ControlKind::FilterComboBox)
            FilterComboBox1.setFileList(&FileListBox1);
    }
    DirectoryListBox1.onClick = [this] { DirectoryListBox1Change(&DirectoryListBox1); };
    FileListBox1.onDoubleClick = [this] { FileListBox1Change(&FileListBox1); };
    Button1.onClick = [this] { Button1Click(&Button1); };
    Button2.onClick = [this] { Button2Click(&Button2); };
}

// The windows stand in tab order, which is the order in which Tab visits them.
void TForm1::setTabOrder()
{
    HWND previous = HWND_TOP;
    for (std::string_view name : dirpad::shell_core::tabSequence(m_description)) {
        HWND window = controlWindow(name);
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
}

HWND TForm1::controlWindow(std::string_view name) const
{
    for (std::size_t i = 0; i < m_description.controls.size(); ++i) {
        if (m_description.controls[i].name == name)
            return m_controls[i];
    }
    return nullptr;
}

void TForm1::createPopupMenu()
{
    PopupMenu1 = CreatePopupMenu();
    UINT id = kN1;
    for (const auto& item : m_description.menu) {
        m_menuCaptions.push_back(localeCaption(item.caption));
        AppendMenuA(PopupMenu1, MF_STRING, id++, m_menuCaptions.back().c_str());
    }
}

HMENU TForm1::prepareMenu()
{
    m_menuCaptions = dirpad::shell_core::withAutoHotkeys(m_menuCaptions, CodePage::current());
    for (std::size_t i = 0; i < m_menuCaptions.size(); ++i) {
        ModifyMenuA(PopupMenu1, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
            kN1 + static_cast<UINT>(i), m_menuCaptions[i].c_str());
    }
    return PopupMenu1;
}

void TForm1::show()
{
    // The lists fill themselves as the window is first shown, right before it is on the screen,
    // so that its first paint already has their rows.
    DriveComboBox1.shown();
    DirectoryListBox1.shown();
    FileListBox1.shown();
    FilterComboBox1.shown();
    Application::instance().showTaskbarEntry();
    ShowWindow(m_handle, SW_SHOWDEFAULT);
    UpdateWindow(m_handle);
    SetFocus(DriveComboBox1.handle());
}

void TForm1::setLabelCaption(const std::string& caption)
{
    SetWindowTextA(Label1, caption.c_str());
    HDC dc = GetDC(Label1);
    HGDIOBJ old = SelectObject(dc, font);
    RECT size {0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &size,
        DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(Label1, dc);
    SetWindowPos(Label1, nullptr, 0, 0, size.right, std::max<LONG>(size.bottom, measuredHeight),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Label1, nullptr, TRUE);
    updateScrollRange();
}

// The form's scroll ranges reach the right and bottom edges of its controls.
void TForm1::updateScrollRange()
{
    std::vector<Bounds> placed;
    for (HWND control : m_controls) {
        RECT r {};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
        placed.push_back(
            {r.left + m_scroll.x, r.top + m_scroll.y, r.right - r.left, r.bottom - r.top});
    }
    const auto range = dirpad::shell_core::scrollRange(placed);
    // The client area without either bar decides which bars are needed.
    RECT client {};
    GetClientRect(m_handle, &client);
    const LONG style = GetWindowLongA(m_handle, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int fullWidth = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    const auto bars
        = dirpad::shell_core::formScrollBars(range, fullWidth, fullHeight, barWidth, barHeight);
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    // A page as large as the range hides the bar.
    info.nMax = range.width - 1;
    info.nPage = static_cast<UINT>(bars.horizontal ? bars.clientWidth : range.width);
    SetScrollInfo(m_handle, SB_HORZ, &info, TRUE);
    info.nMax = range.height - 1;
    info.nPage = static_cast<UINT>(bars.vertical ? bars.clientHeight : range.height);
    SetScrollInfo(m_handle, SB_VERT, &info, TRUE);
    // A range that shrank may leave the controls scrolled too far.
    scrollForm(SB_HORZ, -1);
    scrollForm(SB_VERT, -1);
}

// Scrolls all controls together; -1 only keeps the position within the range.
void TForm1::scrollForm(int bar, int request)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_handle, bar, &info);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= 8;
        break;
    case SB_LINEDOWN:
        position += 8;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    default:
        break;
    }
    const int limit = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    position = std::clamp(position, 0, limit);
    SetScrollPos(m_handle, bar, position, TRUE);
    LONG& current = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
    const int delta = current - position;
    if (delta == 0)
        return;
    current = position;
    ScrollWindowEx(m_handle, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
        nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void TForm1::onDpiChanged(int dpi, const RECT& suggested)
{
    scaleTo(dpi);
    // From the description, as at the start, never from the layout as it stands: a window that
    // moves back to its first screen stands as it stood there.
    m_layout = dirpad::shell_core::scaledLayout(m_description, measuredHeight);
    SetWindowPos(m_handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (std::size_t i = 0; i < m_description.controls.size(); ++i) {
        const auto& control = m_description.controls[i];
        HWND window = m_controls[i];
        const Bounds& bounds = m_layout[i];
        // The memo keeps the font that its text was measured in.
        if (control.kind != ControlKind::Memo)
            SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int height = bounds.height;
        switch (control.kind) {
        case ControlKind::DriveComboBox:
            SendMessageA(window, CB_SETITEMHEIGHT, 0, rowHeight(control));
            [[fallthrough]];
        case ControlKind::FilterComboBox: {
            // A combo box's window reaches down over its list; the list keeps its height.
            RECT dropped {};
            SendMessageA(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            height = dropped.bottom - dropped.top;
            break;
        }
        case ControlKind::DirectoryListBox:
        case ControlKind::FileListBox:
            SendMessageA(window, LB_SETITEMHEIGHT, 0, rowHeight(control));
            break;
        default:
            break;
        }
        SetWindowPos(window, nullptr, bounds.left - m_scroll.x, bounds.top - m_scroll.y,
            bounds.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The label takes the size of its caption in the new font.
    std::string caption(static_cast<std::size_t>(GetWindowTextLengthA(Label1)) + 1, '\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextA(Label1, caption.data(), static_cast<int>(caption.size()))));
    setLabelCaption(caption);
    updateScrollRange();
    InvalidateRect(m_handle, nullptr, TRUE);
}

void TForm1::close()
{
    // Closing the main form ends the program: a quit request, taken by the loop.
    PostQuitMessage(0);
}

void TForm1::onMenuCommand(UINT id)
{
    if (id == kN1)
        N1Click(PopupMenu1);
    else if (id == kN2)
        N2Click(PopupMenu1);
}

void TForm1::onContextMenu(HWND where, LPARAM at)
{
    if (where == Memo1.handle())
        return;
    POINT point {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        point = {0, 0};
        ClientToScreen(m_handle, &point);
    }
    HMENU menu = prepareMenu();
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
            point.x, point.y, 0, m_handle, nullptr));
    if (chosen != 0)
        onMenuCommand(chosen);
}

// A row of the drive box is as high as the rows' rule says for the form's text; a row of a list as
// the description says, or as the font's text when that is higher.
int TForm1::rowHeight(const dirpad::shell_core::ControlDescription& control) const
{
    if (control.kind == ControlKind::DriveComboBox)
        return dirpad::shell_core::rows::driveRowHeight(measuredHeight,
            dirpad::front_win32::driveGlyphSize(dirpad::navigator::DriveGlyph::Floppy).height);
    return std::max(control.itemHeight, measuredHeight);
}

std::optional<LRESULT> TForm1::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // A control's notification goes back to the control; a menu's command has no control.
    case WM_COMMAND:
        if (lParam == 0)
            onMenuCommand(LOWORD(wParam));
        else
            (void)reflect(m_notified, message, wParam, lParam);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        (void)reflect(m_notified, message, wParam, lParam);
        return TRUE;
    case WM_CONTEXTMENU:
        onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_SIZE:
        updateScrollRange();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_HSCROLL:
        if (lParam == 0)
            scrollForm(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        if (lParam == 0)
            scrollForm(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        close();
        return 0;
    // The focus goes back to the control that had it when the window is active again.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_handle, focus))
                m_lastFocus = focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(m_lastFocus && IsWindow(m_lastFocus) ? m_lastFocus : DriveComboBox1.handle());
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(m_lastFocus && IsWindow(m_lastFocus) ? m_lastFocus : DriveComboBox1.handle());
        return 0;
    // Minimizing the form minimizes the whole program into its taskbar entry, which the
    // application window carries; restoring the entry shows the form again.
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Application::instance().minimize();
            return 0;
        }
        break;
    // Enter presses a button only while that button has the focus: the keyboard's dialog
    // handling asks which button is the default one.
    case DM_GETDEFID: {
        HWND focus = GetFocus();
        if (focus && (focus == Button1.handle() || focus == Button2.handle()))
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam)
            Application::instance().terminate();
        return 0;
    default:
        // Any other notification of a control (WM_NOTIFY, WM_CTLCOLOR*) goes back to it too.
        return reflect(m_notified, message, wParam, lParam);
    }
    return std::nullopt;
}

void TForm1::DirectoryListBox1Change(void*)
{
    DirectoryListBox1.openSelectedEntry();
}

void TForm1::FileListBox1Change(void*)
{
    Memo1.loadFromFile(FileListBox1.selectedFilePath());
    setLabelCaption(FileListBox1.selectedFilePath());
}

void TForm1::Button1Click(void*)
{
    close();
}

void TForm1::Button2Click(void*)
{
    Memo1.saveToFile(FileListBox1.selectedFilePath());
}

void TForm1::N1Click(void*)
{
    Memo1.saveToFile(FileListBox1.selectedFilePath());
}

void TForm1::N2Click(void*)
{
    close();
}
