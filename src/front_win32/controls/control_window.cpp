#include "controls/control_window.h"

#include "shell/application.h"

namespace dirpad::front_win32 {

void ControlWindow::createStandard(HWND parent, const char* windowClass, const char* text,
    DWORD style, DWORD exStyle, const shell_core::Bounds& bounds, int id)
{
    m_id = id;
    m_handle = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style,
        bounds.left, bounds.top, bounds.width, bounds.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application::instance().module(),
        nullptr);
    if (!m_handle)
        return;
    SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
}

LRESULT ControlWindow::onMessage(UINT, WPARAM, LPARAM, bool& handled)
{
    handled = false;
    return 0;
}

LRESULT ControlWindow::callControl(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_original, m_handle, message, wParam, lParam);
}

LRESULT CALLBACK ControlWindow::subclassProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return guarded([&]() -> LRESULT {
        bool handled = true;
        const LRESULT result = self->onMessage(message, wParam, lParam, handled);
        return handled ? result : self->callControl(message, wParam, lParam);
    });
}

bool keyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace dirpad::front_win32
