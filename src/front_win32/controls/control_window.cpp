/*
 * Puts a C++ object in front of a window's procedure and sorts the messages that arrive.
 * subclassProc finds the object in the window's user data and calls onMessage, which passes what
 * it does not know to onWindowMessage, and that in turn to onChildNotification. A value from a
 * handler is the answer; nullopt leads to callDefault and the procedure that attach replaced. For
 * a child's notification, reflect finds the child by handle or id and lets it answer.
 */
#include "controls/control_window.h"

#include "controls/call_handler.h"

#include <windowsx.h>

namespace dirpad::front_win32 {

namespace {

// The control that sent a notification to its parent; none for a menu's or an accelerator's
// command.
HWND senderOf(UINT message, LPARAM lParam)
{
    // WM_COMMAND and the colour messages carry the control's handle in lParam itself, the other
    // two in the structure that lParam points to.
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM:
        return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    default:
        return nullptr;
    }
}

} // namespace

std::optional<LRESULT> ControlWindow::onReflected(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return std::nullopt;
    onCommand(HIWORD(wParam));
    return 0;
}

void ControlWindow::createStandard(HWND parent, const char* windowClass, const char* text,
    DWORD style, DWORD exStyle, const shell_core::Bounds& bounds, int id)
{
    // Set before the window is made, because WM_MEASUREITEM can reach the parent during creation
    // and reflect then looks for this id.
    m_id = id;
    HWND made = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style,
        bounds.left, bounds.top, bounds.width, bounds.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    // On failure m_handle stays as it was, null for a new object, which is how a caller can tell.
    if (made)
        attach(made, Messages::Wide);
}

void ControlWindow::attach(HWND window, Messages messages)
{
    m_handle = window;
    m_wide = messages == Messages::Wide;
    if (m_wide) {
        // The object must be in the user data before the procedure is swapped, since subclassProc
        // looks for it there on each message. The W or A call also decides whether the window gets
        // its text as UTF-16 or in the code page.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    } else {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    }
}

std::optional<LRESULT> ControlWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto taken = [](bool yes) { return yes ? std::optional<LRESULT>(0) : std::nullopt; };
    // The coordinates are read as signed words, as they can be negative: a low word of 0xFFFF is
    // -1, not 65535. For the wheel they are screen coordinates, for the other mouse messages
    // client ones.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return taken(onMouse({message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}}));
    switch (message) {
    case WM_KEYDOWN:
        return taken(onKeyDown(wParam));
    case WM_CHAR:
        return taken(onChar(wParam));
    case WM_CONTEXTMENU:
        return onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
    case WM_SIZE:
        return onSize();
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll bar control's request goes to that control.
        if (lParam != 0)
            return std::nullopt;
        return onScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
    case WM_DPICHANGED:
        return onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
    default:
        return onWindowMessage(message, wParam, lParam);
    }
}

std::optional<LRESULT> ControlWindow::onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        return onClose();
    case WM_ACTIVATE:
        return onActivate(wParam);
    case WM_SETFOCUS:
        return onFocus();
    case WM_SYSCOMMAND:
        return onSysCommand(wParam);
    case DM_GETDEFID:
        return onDefaultButton();
    case WM_QUERYENDSESSION:
        return onQueryEndSession();
    case WM_ENDSESSION:
        // A wParam of zero means that the session goes on after all.
        return onEndSession(wParam != 0);
    default:
        return onChildNotification(message, wParam, lParam);
    }
}

// A window that has controls hands their notifications back to them; a menu's command has no
// control. A window without any leaves them to its procedure (a combo box hears from its list).
std::optional<LRESULT> ControlWindow::onChildNotification(
    UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto children = notified();
    // Tested before the check for children, so that a window without any still gets its menu
    // commands.
    if (message == WM_COMMAND && lParam == 0)
        return onMenuCommand(LOWORD(wParam));
    if (children.empty())
        return std::nullopt;
    switch (message) {
    case WM_COMMAND:
        (void)reflect(children, message, wParam, lParam);
        // The child's own answer is dropped: a control's command counts as handled even when no
        // listed child sent it.
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        (void)reflect(children, message, wParam, lParam);
        return TRUE;
    // Messages that are no notification at all end here too; senderOf finds no sender for them,
    // and the resulting nullopt sends them to the default procedure.
    default:
        // Any other notification of a control (WM_NOTIFY, WM_CTLCOLOR*) goes back to it too.
        return reflect(children, message, wParam, lParam);
    }
}

LRESULT ControlWindow::callDefault(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The saved value may be a handle and not a callable address, so it has to go through
    // CallWindowProc, in the same W or A form that attach used to get it.
    return m_wide ? CallWindowProcW(m_original, m_handle, message, wParam, lParam)
                  : CallWindowProcA(m_original, m_handle, message, wParam, lParam);
}

std::optional<LRESULT> ControlWindow::reflect(
    std::span<ControlWindow* const> children, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A row's height is asked while the control is being made, before its window is known: the
    // id tells the control.
    if (message == WM_MEASUREITEM) {
        const auto id = static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID);
        for (ControlWindow* child : children) {
            if (child->m_id == id)
                return child->onReflected(message, wParam, lParam);
        }
        return std::nullopt;
    }
    HWND sender = senderOf(message, lParam);
    if (!sender)
        return std::nullopt;
    for (ControlWindow* child : children) {
        if (child->m_handle == sender)
            return child->onReflected(message, wParam, lParam);
    }
    return std::nullopt;
}

LRESULT CALLBACK ControlWindow::subclassProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Without an object there is no saved procedure to call either, so the system's default one
    // answers, in the form that suits the window.
    if (!self) {
        return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                       : DefWindowProcA(window, message, wParam, lParam);
    }
    return callHandler([&]() -> LRESULT {
        if (const auto answer = self->onMessage(message, wParam, lParam))
            return *answer;
        return self->callDefault(message, wParam, lParam);
    });
}

bool keyDown(int virtualKey)
{
    // The high bit means held down; the low bit, which tells the toggle state of keys such as Caps
    // Lock, is masked out.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace dirpad::front_win32
