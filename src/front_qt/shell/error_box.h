// The two boxes in which errors reach the user: the error box of a running program, after which
// it carries on, and the fatal error box of a start-up that failed.
#pragma once

#include "base/error_text.h"

#include <exception>
#include <string>

class QWidget;

namespace dirpad::shell {

// A modal box, modal for the whole program: `title`, the message with the full-stop rule as
// plain text, the stop icon and one OK button. Returns once the user has dismissed it, with the
// keyboard focus back where it was.
void showErrorBox(const std::string& title, const std::string& message, QWidget* owner);

// The fatal error box's text for an error that escaped start-up.
[[nodiscard]] std::string fatalErrorTextFor(const ErrorReport& report);

// Shows the fatal error box ("Application Error") and writes the same text to standard error,
// which is all there is when no display could be opened (Display::None).
enum class Display { Open, None };
void showFatalErrorBox(const std::string& text, Display display);

} // namespace dirpad::shell
