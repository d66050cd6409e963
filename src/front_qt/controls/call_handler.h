// Errors raised by a handler that a control runs (a menu command, an event of the form) go to
// one place, the application object's error box, and never cross Qt's signal delivery. The
// application installs the receiver; the controls know it only as this hook.
#pragma once

#include <exception>

namespace dirpad::front_qt {

using ErrorReceiver = void (*)(std::exception_ptr error);

// The receiver in force, or nullptr (a test on its own application): the error then travels on
// to whatever delivers the event, which catches it there.
void setErrorReceiver(ErrorReceiver receiver);
[[nodiscard]] ErrorReceiver errorReceiver();

// Runs `handler`, handing any error it raises to the receiver.
template <class Handler> void callHandler(Handler&& handler)
{
    const ErrorReceiver receiver = errorReceiver();
    if (!receiver) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        receiver(std::current_exception());
    }
}

} // namespace dirpad::front_qt
