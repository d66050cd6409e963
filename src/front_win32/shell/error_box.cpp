/*
 * Shows errors in message boxes. The box for a running program blocks the thread's other windows
 * and then puts activation and focus back; the fatal one has no owner and also names the module
 * and offset where the error arose.
 */
#include "shell/error_box.h"

#include "base/code_page.h"
#include "base/error_text.h"
#include "base/exceptions.h"
#include "base/message_text.h"
#include "platform/process.h"

#include <new>
#include <vector>

namespace dirpad::front_win32 {

namespace {

BOOL CALLBACK collectEnabled(HWND window, LPARAM list)
{
    // Only windows enabled at this moment are collected, so one that was already disabled stays so
    // after the box.
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

void showErrorBox(HWND owner, const std::string& title, const std::string& message)
{
    // A control that holds the mouse, as during a drag, would otherwise keep the clicks meant for
    // the box.
    if (GetCapture())
        ReleaseCapture();
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled)
        EnableWindow(window, FALSE);
    const std::string text = withFullStop(message, CodePage::current());
    MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
    // Enabling comes before the focus is restored, because a disabled window cannot take it.
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    if (active && IsWindow(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

void showFatalErrorBox(const ErrorReport& report)
{
    const std::string executable = platform::executablePath();
    // The executable's name, after its last backslash by whole characters.
    const std::size_t slash = CodePage::current().findLastChar(executable, '\\');
    const std::string name = slash == std::string::npos ? executable : executable.substr(slash + 1);
    const platform::CodeOrigin origin = platform::codeOrigin(report.origin, name);
    const std::string text
        = fatalErrorText(report.kind, origin.module, origin.offset, report.message);
    const std::string title(messageText(Message::ApplicationErrorTitle));
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

} // namespace dirpad::front_win32
