// The application object of the Win32 window: the title, the invisible application window that
// carries it and owns the main form, the message loop, and the error box in which every error
// that leaves the handling of a window message is shown. Window procedures hand their work to
// `callHandler` (controls/call_handler.h), the one place where errors are caught; the application
// object receives them.
#pragma once

#include "controls/call_handler.h"
#include "shell_core/start_up_errors.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace dirpad::front_win32 {

class Application {
public:
    explicit Application(HINSTANCE instance);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    [[nodiscard]] static Application& instance();
    [[nodiscard]] HINSTANCE module() const { return m_module; }
    [[nodiscard]] HWND window() const { return m_window; }
    [[nodiscard]] const std::string& title() const { return m_title; }

    // While starting, an error is kept for the fatal error box instead of being shown;
    // endStartUp throws the first one kept.
    void beginStartUp() { m_startUp.begin(); }
    void endStartUp() { m_startUp.end(); }

    void setMainForm(HWND form) { m_mainForm = form; }
    // The application window carries the program's taskbar entry, under its title: it is shown,
    // with no size, together with the main form.
    void showTaskbarEntry();
    // The program into its taskbar entry: the main form hidden, the application window
    // minimized; restoring the entry shows the form again and activates it.
    void minimize();
    void restore();
    [[nodiscard]] HWND mainForm() const { return m_mainForm; }
    // Shows the error box for an error that left the handling of a message.
    void handleException(std::exception_ptr error);
    // Work done while no message waits, a step at a time; a step answers whether more is left.
    void addIdleWork(std::function<bool()> step) { m_idleWork.push_back(std::move(step)); }
    // Runs the loop until the quit request or the end of the session; answers the exit code.
    // While the queue is empty, the idle work runs; once none is left, the loop waits.
    int run();
    // The session ends: the loop stops as after a normal close.
    void terminate();
    [[nodiscard]] bool terminated() const { return m_terminated; }
    // Ends the process with `code` once the loop has ended, leaving the windows to the system:
    // a copy that the program still holds on the clipboard is handed over whole first.
    [[noreturn]] static void endProcess(int code);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_module;
    std::string m_title;
    HWND m_window = nullptr;
    HWND m_mainForm = nullptr;
    bool m_terminated = false;
    shell_core::StartUpErrors m_startUp;
    std::vector<std::function<bool()>> m_idleWork;
};

// The box for an error that escaped start-up; answers the exit code, 1.
int showFatalError(std::exception_ptr error);

} // namespace dirpad::front_win32
