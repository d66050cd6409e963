// What a key means to the memo: an editing command, a caret move, text to type, or nothing (the
// key is then left to the window). The same table answers Qt's question whether the memo takes a
// key before the window's shortcuts, so that every key the memo handles wins over them.
#pragma once

#include "editor/edit_session.h"

class QKeyEvent;

namespace dirpad::controls {

enum class MemoAction {
    None,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    NewLine,
    Backspace,
    Delete,
    Move,
    Type,
};

struct MemoKey {
    MemoAction action = MemoAction::None;
    // For MemoAction::Move.
    editor::Move move = editor::Move::CharacterLeft;
    editor::Extend extend = editor::Extend::No;
};

[[nodiscard]] MemoKey memoKeyOf(const QKeyEvent* event);

} // namespace dirpad::controls
