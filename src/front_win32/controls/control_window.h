// The window base of the Win32 front end: a standard control (list box, combo box, button) or a
// window of our own (the memo, the form), owned by an object that sees its messages first. The
// object stands in front of the window's procedure, hands each message to `onMessage` and what
// that leaves (nullopt) to the procedure that was there before, with errors caught on the way. A
// parent hands the notifications that a child sent it back to that child (`reflect`), so that
// each control handles its own.
#pragma once

#include "shell_core/layout_scaling.h"

#include <optional>
#include <span>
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

    // A notification that this control sent to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    // WM_MEASUREITEM, WM_CTLCOLOR*), handed back by the parent; nullopt leaves the parent's
    // answer. A WM_COMMAND goes on to `onCommand` with its notification code.
    virtual std::optional<LRESULT> onReflected(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual void onCommand(int /*code*/) { }
    // Creates a standard control of `windowClass` as a child of `parent` with the id `id`, and
    // puts this object in front of its window procedure.
    void createStandard(HWND parent, const char* windowClass, const char* text, DWORD style,
        DWORD exStyle, const shell_core::Bounds& bounds, int id);
    // Puts this object in front of `window`'s procedure; a wide window takes wide messages.
    void attach(HWND window, bool wide);
    // nullopt hands the message on to the procedure that was there before.
    virtual std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callDefault(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands a notification that one of `children` sent to this window back to that child;
    // nullopt when none sent it or the child left it.
    static std::optional<LRESULT> reflect(
        std::span<ControlWindow* const> children, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
    int m_id = 0;

private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_original = nullptr;
    bool m_wide = true;
};

// The modifier keys held now.
[[nodiscard]] bool keyDown(int virtualKey);

} // namespace dirpad::front_win32
