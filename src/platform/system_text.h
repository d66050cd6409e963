// The system's own text for an error number: strerror in the user's locale on Linux,
// FormatMessage on Windows; and the language that the user reads.
#pragma once

#include <string>

namespace dirpad::platform {

// The text as the system gives it, uncut; kSharingViolation (file_io.h) has a text too.
[[nodiscard]] std::string systemErrorText(int error);

// The user's language as a locale name: the messages' locale on Linux ("zh_TW.BIG5"), the
// user interface language on Windows as language and region ("zh_TW").
[[nodiscard]] std::string userInterfaceLocale();

} // namespace dirpad::platform
