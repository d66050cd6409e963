// Locale bytes as a QString for painting, and back. Names, paths and contents never travel as
// QString; only what is shown on screen does.
#pragma once

#include "base/code_page.h"

#include <QString>
#include <string>
#include <string_view>

namespace dirpad::front_qt {

[[nodiscard]] QString toQString(std::string_view bytes);
// The same in a given code page: the one a list or the editor keeps its text in. A byte that does
// not decode becomes U+FFFD.
[[nodiscard]] QString toQString(std::string_view bytes, const CodePage& page);
[[nodiscard]] std::string fromQString(const QString& text);

} // namespace dirpad::front_qt
