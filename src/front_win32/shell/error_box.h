// The two boxes in which errors reach the user, built from an error's kind, message and origin.
#pragma once

#include "base/error_text.h"

#include <exception>
#include <string>
#include <windows.h>

namespace dirpad::front_win32 {

// A modal box owned by `owner`, with the stop icon and OK: every enabled window of the thread is
// disabled while it is open, and the focus goes back where it was afterwards.
void showErrorBox(HWND owner, const std::string& title, const std::string& message);

// "Exception <kind> in module <module> at <offset>." and the message, in a box of its own.
void showFatalErrorBox(const ErrorReport& report);

} // namespace dirpad::front_win32
