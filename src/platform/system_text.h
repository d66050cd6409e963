// The system's own text for an error number: strerror in the user's locale on Linux,
// FormatMessage on Windows.
#pragma once

#include <string>

namespace dirpad::platform {

// The text as the system gives it, uncut; kSharingViolation (file_io.h) has a text too.
[[nodiscard]] std::string systemErrorText(int error);

} // namespace dirpad::platform
