#include "shell/form.h"

#include "base/exceptions.h"
#include "base/locale_text.h"
#include "controls/glyphs.h"
#include "controls/label.h"
#include "shell/application.h"
#include "shell_core/row_layout.h"

#include <algorithm>
#include <string>
#include <utility>

namespace dirpad::front_win32 {

using shell_core::Bounds;
using shell_core::ControlKind;

namespace {

void registerFormClass(const char* name)
{
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExA(Application::instance().module(), name, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = Application::instance().module();
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hIcon = programIcon();
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
}

} // namespace

TForm::TForm(const shell_core::FormDescription& description)
    : FormFont(description)
    , m_description(description)
    , m_layout(shell_core::scaledLayout(description, measuredHeight))
{
}

TForm::~TForm()
{
    if (m_handle) {
        SetWindowLongPtrA(m_handle, GWLP_USERDATA, 0);
        DestroyWindow(m_handle);
    }
}

void TForm::createWindow()
{
    const std::string className = "T" + std::string(m_description.name);
    registerFormClass(className.c_str());
    const Bounds& place = m_description.bounds;
    const std::string caption = localeCaption(m_description.caption);
    HWND made = CreateWindowExA(WS_EX_CONTROLPARENT, className.c_str(), caption.c_str(),
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top, place.width, place.height,
        Application::instance().window(), nullptr, Application::instance().module(), nullptr);
    if (!made)
        throw EOutOfResources("Error creating window");
    attach(made, Messages::CodePage);
    SendMessageA(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TForm::setControls(std::vector<ControlWindow*> controls)
{
    m_controls = std::move(controls);
}

HWND TForm::controlWindow(std::string_view name) const
{
    for (std::size_t i = 0; i < m_description.controls.size() && i < m_controls.size(); ++i) {
        if (m_description.controls[i].name == name)
            return m_controls[i]->handle();
    }
    return nullptr;
}

// A row of the drive box is as high as the rows' rule says for the form's text; a row of a list as
// the description says, or as the font's text when that is higher.
int TForm::rowHeight(const shell_core::ControlDescription& control) const
{
    if (control.kind == ControlKind::DriveComboBox)
        return shell_core::rows::driveRowHeight(
            measuredHeight, driveGlyphSize(navigator::DriveGlyph::Floppy).height);
    return std::max(control.itemHeight, measuredHeight);
}

void TForm::updateScrollRange()
{
    std::vector<Bounds> placed;
    for (const ControlWindow* control : m_controls) {
        RECT r {};
        GetWindowRect(control->handle(), &r);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
        placed.push_back(
            {r.left + m_scroll.x, r.top + m_scroll.y, r.right - r.left, r.bottom - r.top});
    }
    const auto range = shell_core::scrollRange(placed);
    // The client area without either bar decides which bars are needed.
    RECT client {};
    GetClientRect(m_handle, &client);
    const LONG style = GetWindowLongA(m_handle, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int fullWidth = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    const auto bars = shell_core::formScrollBars(range, fullWidth, fullHeight, barWidth, barHeight);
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
void TForm::scrollForm(int bar, int request)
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

std::optional<LRESULT> TForm::onDpiChanged(int dpi, const RECT& suggested)
{
    scaleTo(dpi);
    // From the description, as at the start, never from the layout as it stands: a window that
    // moves back to its first screen stands as it stood there.
    m_layout = shell_core::scaledLayout(m_description, measuredHeight);
    SetWindowPos(m_handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        placeControl(i);
    updateScrollRange();
    InvalidateRect(m_handle, nullptr, TRUE);
    return 0;
}

// A control at its place in the new layout, in the new font, its rows as high as the new text.
void TForm::placeControl(std::size_t index)
{
    const auto& control = m_description.controls[index];
    HWND window = m_controls[index]->handle();
    const Bounds& bounds = m_layout[index];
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
    SetWindowPos(window, nullptr, bounds.left - m_scroll.x, bounds.top - m_scroll.y, bounds.width,
        height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The label takes the size of its caption in the new font.
    if (control.kind == ControlKind::Label) {
        auto* label = static_cast<Label*>(m_controls[index]);
        label->setCaption(label->caption(), font, measuredHeight);
    }
}

void TForm::close()
{
    // Closing the main form ends the program: a quit request, taken by the loop.
    PostQuitMessage(0);
}

std::optional<LRESULT> TForm::onSize()
{
    updateScrollRange();
    return 0;
}

std::optional<LRESULT> TForm::onScroll(int bar, int request)
{
    scrollForm(bar, request);
    return 0;
}

std::optional<LRESULT> TForm::onClose()
{
    close();
    return 0;
}

// The focus goes back to the control that had it when the window is active again; at first to
// the first control in tab order.
void TForm::focusBack()
{
    if (m_lastFocus && IsWindow(m_lastFocus)) {
        SetFocus(m_lastFocus);
        return;
    }
    const auto sequence = shell_core::tabSequence(m_description);
    if (!sequence.empty())
        SetFocus(controlWindow(sequence.front()));
}

std::optional<LRESULT> TForm::onActivate(WPARAM state)
{
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_handle, focus))
            m_lastFocus = focus;
    } else if (!HIWORD(state)) {
        focusBack();
    }
    return 0;
}

std::optional<LRESULT> TForm::onFocus()
{
    focusBack();
    return 0;
}

// Minimizing the form minimizes the whole program into its taskbar entry, which the application
// window carries; restoring the entry shows the form again.
std::optional<LRESULT> TForm::onSysCommand(WPARAM command)
{
    if ((command & 0xFFF0) != SC_MINIMIZE)
        return std::nullopt;
    Application::instance().minimize();
    return 0;
}

std::optional<LRESULT> TForm::onQueryEndSession()
{
    return TRUE;
}

std::optional<LRESULT> TForm::onEndSession(bool ending)
{
    if (ending)
        Application::instance().terminate();
    return 0;
}

} // namespace dirpad::front_win32
