// Locale bytes as a QString for painting, and back. Names, paths and contents never travel as
// QString; only what is shown on screen does.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace dirpad {

[[nodiscard]] QString toQString(std::string_view bytes);
[[nodiscard]] std::string fromQString(const QString& text);

} // namespace dirpad
