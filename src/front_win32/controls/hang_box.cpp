#include "controls/hang_box.h"

namespace dirpad::front_win32 {

using editor::HangAnswer;

namespace {

// The box being asked, for the hook and the timer, which get no pointer of ours. The window's
// thread asks one question at a time: the box is modal.
struct Asking {
    const editor::HangQuestion* question = nullptr;
    const std::function<bool()>* ended = nullptr;
    HHOOK hook = nullptr;
    HWND box = nullptr;
    bool callEnded = false;
};
Asking g_asking;

// Captions the buttons as the box is activated, and keeps its window for the timer.
LRESULT CALLBACK captionButtons(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = g_asking.hook;
    if (code == HCBT_ACTIVATE && g_asking.box == nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        char className[16] = {};
        GetClassNameA(box, className, sizeof className);
        if (lstrcmpA(className, "#32770") == 0) {
            g_asking.box = box;
            SetDlgItemTextA(box, IDRETRY, g_asking.question->waitOn.c_str());
            SetDlgItemTextA(box, IDCANCEL, g_asking.question->giveUp.c_str());
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

void CALLBACK checkEnded(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_asking.box != nullptr && !g_asking.callEnded && (*g_asking.ended)()) {
        g_asking.callEnded = true;
        PostMessageA(g_asking.box, WM_COMMAND, MAKEWPARAM(IDRETRY, BN_CLICKED), 0);
    }
}

} // namespace

HangAnswer HangBox::ask(const editor::HangQuestion& question, const std::function<bool()>& ended)
{
    g_asking = {.question = &question,
        .ended = &ended,
        .hook = nullptr,
        .box = nullptr,
        .callEnded = false};
    g_asking.hook = SetWindowsHookExA(WH_CBT, captionButtons, nullptr, GetCurrentThreadId());
    const UINT_PTR timer
        = SetTimer(nullptr, 0, static_cast<UINT>(editor::FileDeadline::kPoll.count()), checkEnded);
    const HWND owner = m_owner != nullptr ? GetAncestor(m_owner, GA_ROOT) : nullptr;
    // The load's wait cursor stands back while the user is asked.
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    const int answer = MessageBoxA(owner, question.text.c_str(), question.title.c_str(),
        MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON1);
    SetCursor(previous);
    if (timer != 0)
        KillTimer(nullptr, timer);
    if (g_asking.hook != nullptr)
        UnhookWindowsHookEx(g_asking.hook);
    const bool callEnded = g_asking.callEnded;
    g_asking = {};
    return callEnded || answer == IDRETRY ? HangAnswer::WaitOn : HangAnswer::GiveUp;
}

} // namespace dirpad::front_win32
