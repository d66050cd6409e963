// The texts of the two error boxes, built without a window so that they can be tested alone.
#pragma once

#include "base/code_page.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dirpad {

// The error box's text: the message, with "." appended when its last character (all its bytes)
// sorts after "." byte by byte without sign. An empty message stays empty.
[[nodiscard]] std::string withFullStop(std::string_view message, const CodePage& page);

// The fatal error box's text: "Exception <kind> in module <module> at <offset>." CR LF, the
// message with a final "." unless it is empty or ends in one, CR LF.
[[nodiscard]] std::string fatalErrorText(std::string_view kind, std::string_view module,
    std::uintptr_t offset, std::string_view message);

} // namespace dirpad
