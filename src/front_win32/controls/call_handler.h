// Errors raised while a window handles a message go to one place, the application object's error
// box: they never cross the system's call of a window procedure. The application installs the
// receiver; the controls know it only as this hook.
#pragma once

#include <exception>
#include <windows.h>

namespace dirpad::front_win32 {

using ErrorReceiver = void (*)(std::exception_ptr error);

void setErrorReceiver(ErrorReceiver receiver);
// The receiver in force; without one an error ends the program, as it cannot be shown.
[[nodiscard]] ErrorReceiver errorReceiver();

// Runs `work` and hands whatever it throws to the receiver; answers `failed` then.
template <class Work> LRESULT callHandler(Work&& work, LRESULT failed = 0)
{
    try {
        return work();
    } catch (...) {
        errorReceiver()(std::current_exception());
        return failed;
    }
}

} // namespace dirpad::front_win32
