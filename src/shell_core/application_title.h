// The application title: the name under which the program shows itself (window list entry, error
// box title), derived from its executable's file name.
#pragma once

#include "base/code_page.h"

#include <string>
#include <string_view>

namespace dirpad::shell_core {

// The file name after the last `separator`, cut before its first ".", every character after the
// first in lower case: "C:\Tools\EDITOR.EXE" with '\\' gives "Editor".
[[nodiscard]] std::string applicationTitle(
    std::string_view executablePath, char separator, const CodePage& page);

} // namespace dirpad::shell_core
