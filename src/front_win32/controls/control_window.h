// The window base of the Win32 front end: a standard control (list box, combo box, button) or a
// window of our own (the memo, the form), owned by an object that sees its messages first. The
// object stands in front of the window's procedure and hands each message to `onMessage`, which
// turns it into a call of a small handler (onKeyDown, onChar, onMouse, onSize, onFocus, ...);
// what a handler leaves (nullopt) goes to the procedure that was there before, with errors caught
// on the way. A control may still take `onMessage` whole. A parent hands the notifications that
// a child sent it back to that child (`reflect`), so that each control handles its own.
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
    // A notification code of this control's own WM_COMMAND, handed back by the parent.
    virtual void onCommand(int /*code*/) { }

    // The handlers of the messages, each answering nullopt to leave the message to the procedure
    // that was there before.
    struct MouseInput {
        UINT message = 0; // WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEWHEEL, ...
        WPARAM keys = 0;
        POINT at {0, 0};
    };
    // A key, a typed unit or the mouse: true when taken, which answers the message with 0.
    virtual bool onKeyDown(WPARAM /*key*/) { return false; }
    virtual bool onChar(WPARAM /*unit*/) { return false; }
    virtual bool onMouse(const MouseInput& /*input*/) { return false; }
    // A menu's or an accelerator's command, which no control sent.
    virtual std::optional<LRESULT> onMenuCommand(UINT /*id*/) { return std::nullopt; }
    // `at` is in screen coordinates; -1 for the keyboard's request.
    virtual std::optional<LRESULT> onContextMenu(HWND /*where*/, LPARAM /*at*/)
    {
        return std::nullopt;
    }
    virtual std::optional<LRESULT> onSize() { return std::nullopt; }
    // The window's own scroll bar `bar` (SB_HORZ, SB_VERT) asks for `request` (SB_LINEUP, ...).
    virtual std::optional<LRESULT> onScroll(int /*bar*/, int /*request*/) { return std::nullopt; }
    virtual std::optional<LRESULT> onDpiChanged(int /*dpi*/, const RECT& /*suggested*/)
    {
        return std::nullopt;
    }
    virtual std::optional<LRESULT> onClose() { return std::nullopt; }
    virtual std::optional<LRESULT> onActivate(WPARAM /*state*/) { return std::nullopt; }
    // The window takes the keyboard focus (WM_SETFOCUS).
    virtual std::optional<LRESULT> onFocus() { return std::nullopt; }
    virtual std::optional<LRESULT> onSysCommand(WPARAM /*command*/) { return std::nullopt; }
    // The keyboard's dialog handling asks which button is the default one (DM_GETDEFID).
    virtual std::optional<LRESULT> onDefaultButton() { return std::nullopt; }
    virtual std::optional<LRESULT> onQueryEndSession() { return std::nullopt; }
    virtual std::optional<LRESULT> onEndSession(bool /*ending*/) { return std::nullopt; }
    // The controls that hear back of their own notifications to this window; none by default.
    [[nodiscard]] virtual std::span<ControlWindow* const> notified() const { return {}; }

    // Creates a standard control of `windowClass` as a child of `parent` with the id `id`, and
    // puts this object in front of its window procedure.
    void createStandard(HWND parent, const char* windowClass, const char* text, DWORD style,
        DWORD exStyle, const shell_core::Bounds& bounds, int id);
    // Whether a window's procedure takes wide (UTF-16) messages or the code page's.
    enum class Messages { Wide, CodePage };
    // Puts this object in front of `window`'s procedure.
    void attach(HWND window, Messages messages);
    // nullopt hands the message on to the procedure that was there before. This one calls the
    // handlers above.
    virtual std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callDefault(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands a notification that one of `children` sent to this window back to that child;
    // nullopt when none sent it or the child left it.
    static std::optional<LRESULT> reflect(
        std::span<ControlWindow* const> children, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
    int m_id = 0;

private:
    std::optional<LRESULT> onChildNotification(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_original = nullptr;
    bool m_wide = true;
};

// The modifier keys held now.
[[nodiscard]] bool keyDown(int virtualKey);

} // namespace dirpad::front_win32
