// The texts of the two error boxes, built without a window so that they can be tested alone.
#pragma once

#include "base/code_page.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace dirpad {

// What an error says about itself: its kind's name, its message and where it arose.
struct ErrorReport {
    std::string kind;
    std::string message;
    const void* origin = nullptr;
};

// Our error kinds name themselves; running out of memory is "EOutOfMemory"; another standard
// error is named by its class, as the compiler spells it; anything else is an "Exception" with
// the text for an error of unknown kind.
[[nodiscard]] ErrorReport describeError(std::exception_ptr error);

// The error box's text: the message, with "." appended when its last character (all its bytes)
// sorts after "." byte by byte without sign. An empty message stays empty.
[[nodiscard]] std::string withFullStop(std::string_view message, const CodePage& page);

// The fatal error box's text: "Exception <kind> in module <module> at <offset>." CR LF, the
// message with a final "." unless it is empty or ends in one, CR LF.
[[nodiscard]] std::string fatalErrorText(std::string_view kind, std::string_view module,
    std::uintptr_t offset, std::string_view message);

} // namespace dirpad
