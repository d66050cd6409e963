// What the memo tells an input method of its text: the selection, and the caret line's text
// around the caret with the caret's and the anchor's places in it, in UTF-16 units. Only a few
// hundred bytes each way are told, since the whole of a long line would cost too much.
#pragma once

#include "editor/edit_session.h"

#include <QVariant>

namespace dirpad::front_qt {

// The answer to a query about the text (ImCurrentSelection, ImSurroundingText,
// ImCursorPosition, ImAnchorPosition); an invalid QVariant for any other query.
[[nodiscard]] QVariant inputMethodText(
    Qt::InputMethodQuery query, const editor::EditSession& session);

} // namespace dirpad::front_qt
