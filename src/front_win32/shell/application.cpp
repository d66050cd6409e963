/*
 * Pumps the thread's messages around one window of no size that owns the main form and stands for
 * the program on the taskbar. Errors caught in window procedures come back through the receiver
 * set in the constructor, to be held during start-up or shown in a box. The window procedure and
 * the receiver find the object through one global pointer, so instance() may be called only while
 * the object exists. The loop ends on a quit message or on the terminated flag.
 */
#include "shell/application.h"

#include "base/code_page.h"
#include "controls/glyphs.h"
#include "platform/process.h"
#include "shell/error_box.h"
#include "shell_core/application_title.h"

namespace dirpad::front_win32 {

namespace {

Application* g_instance = nullptr;
constexpr char kWindowClass[] = "TApplication";

} // namespace

Application::Application(HINSTANCE instance)
    : m_module(instance)
    , m_title(shell_core::applicationTitle(platform::executablePath(), '\\', CodePage::current()))
{
    g_instance = this;
    setErrorReceiver(
        [](std::exception_ptr error) { Application::instance().handleException(error); });
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = dirpad::front_win32::programIcon();
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExA(&windowClass);
    // Never shown: it carries the title, owns the form and the error box.
    m_window = CreateWindowExA(0, kWindowClass, m_title.c_str(),
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr, instance,
        nullptr);
}

Application::~Application()
{
    if (m_window)
        DestroyWindow(m_window);
    setErrorReceiver(nullptr);
    g_instance = nullptr;
}

Application& Application::instance()
{
    return *g_instance;
}

void Application::showTaskbarEntry()
{
    SetWindowPos(m_window, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2,
        GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void Application::minimize()
{
    if (m_mainForm)
        ShowWindow(m_mainForm, SW_HIDE);
    ShowWindow(m_window, SW_MINIMIZE);
}

void Application::restore()
{
    // After minimize() the form is still hidden here, so the WM_ACTIVATE case does not pass the
    // activation on to it; the form has to be shown first and then activated.
    ShowWindow(m_window, SW_RESTORE);
    if (m_mainForm) {
        ShowWindow(m_mainForm, SW_SHOW);
        SetActiveWindow(m_mainForm);
    }
}

void Application::handleException(std::exception_ptr error)
{
    if (m_startUp.take(error) == shell_core::StartUpErrors::Fate::Held)
        return;
    showErrorBox(m_window, m_title, describeError(error).message);
}

int Application::run()
{
    MSG message;
    while (!m_terminated) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            bool more = false;
            // The step is called before `|| more`, so one busy step cannot keep the later ones
            // from their turn: answers of true, then false leave `more` true, and the queue is
            // looked at again without waiting.
            for (const auto& step : m_idleWork)
                more = callHandler([&step]() -> LRESULT { return step() ? 1 : 0; }) != 0 || more;
            if (!more)
                WaitMessage();
            continue;
        }
        // PeekMessageW hands out WM_QUIT like any other message, so the loop has to test for it.
        if (message.message == WM_QUIT) {
            m_terminated = true;
            break;
        }
        // Keyboard navigation between the controls happens here; a message taken this way is
        // already dispatched and must not be dispatched again.
        if (m_mainForm && IsDialogMessageW(m_mainForm, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void Application::endProcess(int code)
{
    // Destroying the windows one by one costs a wait for each top-level window under Wine's X11
    // driver (2 s without a window manager); the process's end takes them all at once. What
    // destroying the editor would do for the clipboard is asked for here.
    HWND owner = GetClipboardOwner();
    if (owner && GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId())
        SendMessageW(owner, WM_RENDERALLFORMATS, 0, 0);
    ExitProcess(static_cast<UINT>(code));
}

void Application::terminate()
{
    // The flag stops the loop at its next test; the quit request also wakes it from WaitMessage.
    m_terminated = true;
    PostQuitMessage(0);
}

LRESULT CALLBACK Application::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // A zero wParam means that the session goes on after all, and the program with it.
        if (wParam && g_instance)
            g_instance->terminate();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF122
        // counts as SC_RESTORE, 0xF120.
        if (g_instance && (wParam & 0xFFF0) == SC_RESTORE) {
            g_instance->restore();
            return 0;
        }
        if (g_instance && (wParam & 0xFFF0) == SC_MINIMIZE) {
            g_instance->minimize();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    // The taskbar entry activates the application window; the main form takes the activation.
    case WM_ACTIVATE:
        // A form disabled under an open error box is left alone, so the box keeps the activation.
        if (LOWORD(wParam) != WA_INACTIVE && g_instance && g_instance->m_mainForm
            && IsWindowVisible(g_instance->m_mainForm) && IsWindowEnabled(g_instance->m_mainForm))
            SetActiveWindow(g_instance->m_mainForm);
        return 0;
    case WM_CLOSE:
        // Closing the program's taskbar entry closes the main form.
        if (g_instance && g_instance->m_mainForm)
            PostMessageA(g_instance->m_mainForm, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int showFatalError(std::exception_ptr error)
{
    showFatalErrorBox(describeError(error));
    return 1;
}

} // namespace dirpad::front_win32
