// What a key means to the editor: an editing command, a caret move, text to type, or nothing
// (the key is then left to the window). Both front ends name their keys in the neutral key
// codes below and ask this one table, so that a key does the same in both programs; a page
// move also says how far the view scrolls before the caret moves.
#pragma once

#include "editor/edit_session.h"

#include <cstdint>
#include <string_view>

namespace dirpad::editor {

// The keys that the editor gives a meaning; every other key is Other.
enum class EditorKey {
    Other,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Return,
    Backspace,
    Delete,
    Insert,
    Escape,
    A,
    C,
    V,
    X,
    Y,
    Z,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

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
    Move move = Move::CharacterLeft;
    Extend extend = Extend::No;
    friend bool operator==(const MemoKey&, const MemoKey&) = default;
};

// The meaning of `key` with `modifiers`; `text` is what the key types, if anything (a front end
// that takes typed characters apart from keys passes none).
[[nodiscard]] MemoKey memoKeyOf(
    EditorKey key, KeyModifiers modifiers, std::u32string_view text = {});

// A page move scrolls the view by a page first, then moves the caret by the same rows: how many
// lines the view scrolls for `key` (negative upwards), 0 for every other key. `pageRows` are the
// rows that the view shows whole.
[[nodiscard]] std::int64_t pageScrollLines(const MemoKey& key, std::uint64_t pageRows);

} // namespace dirpad::editor
