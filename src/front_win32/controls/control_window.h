// A standard control (list box, combo box, button, static) or a window of our own, owned by an
// object that sees its messages first: a subclass of the control's window procedure that hands
// each message to `onMessage` and the rest to the control, with errors caught on the way.
#pragma once

#include "shell_core/layout_scaling.h"

#include <windows.h>

namespace dirpad::front_win32 {

class ControlWindow {
public:
    ControlWindow() = default;
    virtual ~ControlWindow() = default;
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    [[nodiscard]] HWND handle() const { return m_handle; }
    [[nodiscard]] int id() const { return m_id; }

protected:
    // Creates a standard control of `windowClass` as a child of `parent` with the id `id`, and
    // puts this object in front of its window procedure.
    void createStandard(HWND parent, const char* windowClass, const char* text, DWORD style,
        DWORD exStyle, const shell_core::Bounds& bounds, int id);
    // `handled` false hands the message on to the control's own procedure.
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT callControl(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
    int m_id = 0;

private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_original = nullptr;
};

// The modifier keys held now.
[[nodiscard]] bool keyDown(int virtualKey);

} // namespace dirpad::front_win32
