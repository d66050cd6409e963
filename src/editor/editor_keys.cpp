/*
 * Turns a key and its modifiers into the one thing it means to the memo. memoKeyOf tries the
 * editing commands first, then Return, Backspace and Delete, then caret moves, then typed text,
 * and the first match wins. Nothing is kept between calls, so the result depends on the arguments
 * alone. pageScrollLines takes that result afterwards and gives a scroll distance for page moves.
 */
#include "editor/editor_keys.h"

#include <optional>

namespace dirpad::editor {

namespace {

MemoAction commandOf(EditorKey key, KeyModifiers mods)
{
    // Each flag wants exactly its own modifiers, so Ctrl+Alt+V matches no command here and does
    // not paste.
    const bool ctrl = mods.ctrl && !mods.shift && !mods.alt && !mods.meta;
    const bool shift = mods.shift && !mods.ctrl && !mods.alt && !mods.meta;
    const bool alt = mods.alt && !mods.ctrl && !mods.shift && !mods.meta;
    const bool ctrlShift = mods.ctrl && mods.shift && !mods.alt && !mods.meta;
    if ((ctrl && key == EditorKey::Z) || (alt && key == EditorKey::Backspace))
        return MemoAction::Undo;
    if ((ctrl && key == EditorKey::Y) || (ctrlShift && key == EditorKey::Z))
        return MemoAction::Redo;
    if ((ctrl && key == EditorKey::X) || (shift && key == EditorKey::Delete))
        return MemoAction::Cut;
    if (ctrl && (key == EditorKey::C || key == EditorKey::Insert))
        return MemoAction::Copy;
    if ((ctrl && key == EditorKey::V) || (shift && key == EditorKey::Insert))
        return MemoAction::Paste;
    if (ctrl && key == EditorKey::A)
        return MemoAction::SelectAll;
    return MemoAction::None;
}

// The move of an arrow, Home, End or a page key; Ctrl makes Left and Right go by words and
// Home and End to the text's ends.
std::optional<Move> moveOf(EditorKey key, bool ctrl)
{
    switch (key) {
    case EditorKey::Left:
        return ctrl ? Move::WordLeft : Move::CharacterLeft;
    case EditorKey::Right:
        return ctrl ? Move::WordRight : Move::CharacterRight;
    case EditorKey::Up:
        return Move::LineUp;
    case EditorKey::Down:
        return Move::LineDown;
    case EditorKey::PageUp:
        return Move::PageUp;
    case EditorKey::PageDown:
        return Move::PageDown;
    case EditorKey::Home:
        return ctrl ? Move::DocumentStart : Move::LineStart;
    case EditorKey::End:
        return ctrl ? Move::DocumentEnd : Move::LineEnd;
    default:
        return std::nullopt;
    }
}

} // namespace

MemoKey memoKeyOf(EditorKey key, KeyModifiers modifiers, std::u32string_view text)
{
    // Commands go first because Shift counts as plain below: Shift+Delete would otherwise delete
    // the selection without cutting it.
    if (const MemoAction command = commandOf(key, modifiers); command != MemoAction::None)
        return {command};
    // Only Shift may come with the keys below; Alt with a letter is a window's mnemonic.
    const bool plain = !modifiers.ctrl && !modifiers.alt && !modifiers.meta;
    switch (key) {
    case EditorKey::Return:
        return {plain ? MemoAction::NewLine : MemoAction::None};
    // With Ctrl, Alt or Meta these keys return None at once, so they never reach the typing test
    // with whatever text they carry.
    case EditorKey::Backspace:
        return {plain ? MemoAction::Backspace : MemoAction::None};
    case EditorKey::Delete:
        return {plain ? MemoAction::Delete : MemoAction::None};
    default:
        break;
    }
    if (const std::optional<Move> move = moveOf(key, modifiers.ctrl)) {
        // Alt or Meta with an arrow is left to the window, while Ctrl+Up still moves one line, as
        // moveOf ignores Ctrl there.
        if (modifiers.alt || modifiers.meta)
            return {};
        return {MemoAction::Move, *move, modifiers.shift ? Extend::Yes : Extend::No};
    }
    if (plain && EditSession::typesItself(text))
        return {MemoAction::Type};
    return {};
}

std::int64_t pageScrollLines(const MemoKey& key, std::uint64_t pageRows)
{
    if (key.action != MemoAction::Move || (key.move != Move::PageUp && key.move != Move::PageDown))
        return 0;
    // A view with no whole row still scrolls by one line: 0 rows give -1 for PageUp, 20 give -20.
    const auto rows = static_cast<std::int64_t>(pageRows < 1 ? 1 : pageRows);
    return key.move == Move::PageUp ? -rows : rows;
}

} // namespace dirpad::editor
