/*
 * Turns a Qt key event into the editor's terms, then asks the editor's key table what the memo
 * does with it. The key code, the modifiers and the typed text are translated separately and
 * travel together as one NeutralKey. Nothing is kept between events.
 */
#include "controls/memo_keys.h"

#include <QKeyEvent>

namespace dirpad::front_qt {

namespace {

using editor::EditorKey;

// A key without a case here becomes Other and is known further on by its modifiers and typed text:
// a plain B arrives as Other with the text "b".
EditorKey editorKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return EditorKey::Left;
    case Qt::Key_Right:
        return EditorKey::Right;
    case Qt::Key_Up:
        return EditorKey::Up;
    case Qt::Key_Down:
        return EditorKey::Down;
    case Qt::Key_PageUp:
        return EditorKey::PageUp;
    case Qt::Key_PageDown:
        return EditorKey::PageDown;
    case Qt::Key_Home:
        return EditorKey::Home;
    case Qt::Key_End:
        return EditorKey::End;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditorKey::Return;
    case Qt::Key_Backspace:
        return EditorKey::Backspace;
    case Qt::Key_Delete:
        return EditorKey::Delete;
    case Qt::Key_Insert:
        return EditorKey::Insert;
    case Qt::Key_Escape:
        return EditorKey::Escape;
    case Qt::Key_A:
        return EditorKey::A;
    case Qt::Key_C:
        return EditorKey::C;
    case Qt::Key_V:
        return EditorKey::V;
    case Qt::Key_X:
        return EditorKey::X;
    case Qt::Key_Y:
        return EditorKey::Y;
    case Qt::Key_Z:
        return EditorKey::Z;
    default:
        return EditorKey::Other;
    }
}

} // namespace

editor::KeyModifiers keyModifiersOf(Qt::KeyboardModifiers mods)
{
    // Other Qt flags, such as KeypadModifier, are dropped here, so an arrow on the keypad counts
    // as the separate one.
    return {.shift = (mods & Qt::ShiftModifier) != 0,
        .ctrl = (mods & Qt::ControlModifier) != 0,
        .alt = (mods & Qt::AltModifier) != 0,
        .meta = (mods & Qt::MetaModifier) != 0};
}

NeutralKey neutralKeyOf(const QKeyEvent* event)
{
    return {editorKeyOf(event->key()), keyModifiersOf(event->modifiers()),
        event->text().toStdU32String()};
}

MemoKey memoKeyOf(const QKeyEvent* event)
{
    const NeutralKey key = neutralKeyOf(event);
    return editor::memoKeyOf(key.key, key.modifiers, key.text);
}

} // namespace dirpad::front_qt
