// The memo's keys in Qt's terms: a key event named in the editor's neutral key codes and asked of
// the editor's one key table. The same answer tells Qt whether the memo takes a key before the
// window's shortcuts, so that every key the memo handles wins over them.
#pragma once

#include "editor/editor_keys.h"

#include <Qt>
#include <string>

class QKeyEvent;

namespace dirpad::front_qt {

using editor::MemoKey;

// A key event in the editor's neutral terms: the key, its modifiers and what it types.
struct NeutralKey {
    editor::EditorKey key = editor::EditorKey::Other;
    editor::KeyModifiers modifiers;
    std::u32string text;
};
[[nodiscard]] NeutralKey neutralKeyOf(const QKeyEvent* event);
[[nodiscard]] editor::KeyModifiers keyModifiersOf(Qt::KeyboardModifiers modifiers);
[[nodiscard]] MemoKey memoKeyOf(const QKeyEvent* event);

} // namespace dirpad::front_qt
