#include "controls/memo_keys.h"

#include <QKeyEvent>

namespace dirpad::controls {

namespace {

using editor::Move;

Qt::KeyboardModifiers modifiersOf(const QKeyEvent* event)
{
    return event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

MemoAction commandOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    const int key = event->key();
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    if ((ctrl && key == Qt::Key_Z) || (mods == Qt::AltModifier && key == Qt::Key_Backspace))
        return MemoAction::Undo;
    if ((ctrl && key == Qt::Key_Y)
        || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z))
        return MemoAction::Redo;
    if ((ctrl && key == Qt::Key_X) || (shift && key == Qt::Key_Delete))
        return MemoAction::Cut;
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_Insert))
        return MemoAction::Copy;
    if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
        return MemoAction::Paste;
    if (ctrl && key == Qt::Key_A)
        return MemoAction::SelectAll;
    return MemoAction::None;
}

// The move of an arrow, Home, End or a page key; Ctrl makes Left and Right go by words and
// Home and End to the text's ends.
std::optional<Move> moveOf(int key, bool ctrl)
{
    switch (key) {
    case Qt::Key_Left:
        return ctrl ? Move::WordLeft : Move::CharacterLeft;
    case Qt::Key_Right:
        return ctrl ? Move::WordRight : Move::CharacterRight;
    case Qt::Key_Up:
        return Move::LineUp;
    case Qt::Key_Down:
        return Move::LineDown;
    case Qt::Key_PageUp:
        return Move::PageUp;
    case Qt::Key_PageDown:
        return Move::PageDown;
    case Qt::Key_Home:
        return ctrl ? Move::DocumentStart : Move::LineStart;
    case Qt::Key_End:
        return ctrl ? Move::DocumentEnd : Move::LineEnd;
    default:
        return std::nullopt;
    }
}

} // namespace

MemoKey memoKeyOf(const QKeyEvent* event)
{
    if (const MemoAction command = commandOf(event); command != MemoAction::None)
        return {command};
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    // Only Shift may come with the keys below; Alt with a letter is a window's mnemonic.
    const bool plain = (mods & ~Qt::ShiftModifier) == 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {plain ? MemoAction::NewLine : MemoAction::None};
    case Qt::Key_Backspace:
        return {plain ? MemoAction::Backspace : MemoAction::None};
    case Qt::Key_Delete:
        return {plain ? MemoAction::Delete : MemoAction::None};
    default:
        break;
    }
    if (const std::optional<Move> move = moveOf(event->key(), (mods & Qt::ControlModifier) != 0)) {
        if ((mods & (Qt::AltModifier | Qt::MetaModifier)) != 0)
            return {};
        const editor::Extend extend
            = (mods & Qt::ShiftModifier) != 0 ? editor::Extend::Yes : editor::Extend::No;
        return {MemoAction::Move, *move, extend};
    }
    if (plain && editor::EditSession::typesItself(event->text().toStdU32String()))
        return {MemoAction::Type};
    return {};
}

} // namespace dirpad::controls
