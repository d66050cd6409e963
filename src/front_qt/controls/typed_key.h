// What a key press types, as bytes in a code page: the one way by which every control turns a
// typed character into the locale bytes that its model compares or stores. A character that the
// code set cannot hold is refused, never written as "?" and never dropped from the middle of a
// text, so that what a control acts on is always what the user typed.
#pragma once

#include "base/code_page.h"
#include "navigator/list_keys.h"

#include <QString>
#include <optional>
#include <string>

class QKeyEvent;

namespace dirpad::front_qt {

// The bytes in `page` of text that the user typed; empty when the code set cannot hold one of
// its characters (or it holds a lone surrogate).
[[nodiscard]] std::string typedBytes(const QString& text, const CodePage& page);

// The bytes that a key press types: typedBytes of its text, which is empty when the text is
// refused. Nullopt when the key types nothing printable or is pressed with Ctrl, Alt or Meta,
// so that the control treats it as a key rather than as text.
[[nodiscard]] std::optional<std::string> typedKeyBytes(
    const QKeyEvent& event, const CodePage& page);

// The list key that a Qt key code stands for, or none.
[[nodiscard]] std::optional<navigator::ListKey> listKey(int qtKey);

} // namespace dirpad::front_qt
