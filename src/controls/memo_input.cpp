// TMemo's input: keys, input methods, the mouse, the wheel and the editing menu.
#include "controls/call_handler.h"
#include "controls/glyph_cache.h"
#include "controls/memo.h"
#include "controls/memo_layout.h"
#include "controls/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

namespace {

// Notches are 120 units of angle delta, so wheelEvent turns a delta of 120 into three lines and
// 240 into six.
constexpr int kWheelLines = 3;
// The caret line's text around the caret that an input method is told, in bytes each way.
constexpr TextPos kSurroundingBytes = 256;

// Does typed text hold only characters that stand for themselves? Control characters come with
// keys such as Ctrl+letter and Escape, which insert nothing.
bool isPrintable(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (char32_t c : text.toStdU32String()) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return false;
    }
    return true;
}

// Drops flags such as KeypadModifier, which Qt adds for keys of the number pad. The exact
// comparisons in commandOf would otherwise fail there, for example for Ctrl+Insert typed on the
// pad.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent* event)
{
    return event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

enum class Command { None, Undo, Redo, Cut, Copy, Paste, SelectAll };

// The modifiers must match exactly, so Ctrl+Shift+V is no command although Ctrl+V is. Both event()
// and handleEditingKey ask this function, so a shortcut added here is claimed from the window and
// also needs its case in handleEditingKey.
Command commandOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    const int key = event->key();
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    if ((ctrl && key == Qt::Key_Z) || (mods == Qt::AltModifier && key == Qt::Key_Backspace))
        return Command::Undo;
    if ((ctrl && key == Qt::Key_Y)
        || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z))
        return Command::Redo;
    if ((ctrl && key == Qt::Key_X) || (shift && key == Qt::Key_Delete))
        return Command::Cut;
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_Insert))
        return Command::Copy;
    if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
        return Command::Paste;
    if (ctrl && key == Qt::Key_A)
        return Command::SelectAll;
    return Command::None;
}

// handleMovementKey has a case for each key listed here. A key added only here would be claimed in
// event() and then fall to that switch's default, which reports it unhandled.
bool isMovementKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TMemo::event(QEvent* event)
{
    // The memo's own keys win over shortcuts of the window, as in every text field.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of firing a window shortcut. The tests below mirror what keyPressEvent handles: a key
        // handled there but not listed here would be lost to any window shortcut that uses it.
        // Ctrl+S matches none of them and stays with the window, as does Alt+Left.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = modifiersOf(key);
        const bool plain = (mods & ~Qt::ShiftModifier) == 0;
        if (commandOf(key) != Command::None
            || (isMovementKey(key->key()) && (mods & (Qt::AltModifier | Qt::MetaModifier)) == 0)
            || (plain
                && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
                    || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            || (plain && isPrintable(key->text()))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TMemo::focusNextPrevChild(bool next)
{
    // Tab moves the focus on, as it does from every other control of the window.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // Commands and movement come before text, so only a key that neither handler takes can be
    // inserted as a character.
    if (handleEditingKey(event) || handleMovementKey(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    // Alt with a letter is a window's mnemonic, never text.
    if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0
        && isPrintable(event->text())) {
        // The key is accepted before the encoding is tried, so a character the code set lacks ends
        // in a beep here and is not passed on to the parent widget. The text and the selection
        // stay as they were.
        event->accept();
        const std::optional<std::string> bytes = m_chars.encode(event->text().toStdU32String());
        if (!bytes) {
            QApplication::beep();
            return;
        }
        replaceSelection(*bytes, Typing::Yes);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TMemo::handleEditingKey(QKeyEvent* event)
{
    switch (commandOf(event)) {
    case Command::Undo:
        undo();
        return true;
    case Command::Redo:
        redo();
        return true;
    case Command::Cut:
        cut();
        return true;
    case Command::Copy:
        copy();
        return true;
    case Command::Paste:
        paste();
        return true;
    case Command::SelectAll:
        selectAll();
        return true;
    case Command::None:
        break;
    }
    // Shift alone may accompany the keys below; with Ctrl, Alt or Meta they are left unhandled.
    // Shift+Delete does not get this far, since commandOf has already taken it as Cut.
    if ((modifiersOf(event) & ~Qt::ShiftModifier) != 0)
        return false;
    const TextRange range = selection();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The break goes in as CR LF, the same form that pasteFrom gives to pasted breaks.
        replaceSelection("\r\n", Typing::No);
        return true;
    case Qt::Key_Backspace:
        // A whole character goes: CR LF together, and both bytes of a double-byte character.
        if (range.from == range.to && m_caret > 0)
            m_anchor = layout().boundary(m_chars.previous(m_store, m_caret));
        // With nothing selected, the anchor was just moved back one character, so the same call
        // serves both cases. With the caret at 10 behind a CR LF, the anchor becomes 8 and bytes 8
        // and 9 go. With a selection, the anchor is untouched and just the selection goes.
        deleteSelection();
        return true;
    case Qt::Key_Delete:
        if (range.from == range.to && m_caret < m_store.size())
            m_anchor = m_chars.next(m_store, m_caret);
        // The mirror of Backspace: the caret stays and the anchor moves forward. With the caret at
        // 8 before a CR LF, the anchor becomes 10.
        deleteSelection();
        return true;
    default:
        return false;
    }
}

bool TMemo::handleMovementKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    if ((mods & (Qt::AltModifier | Qt::MetaModifier)) != 0 || !isMovementKey(event->key()))
        return false;
    const Extend extend = (mods & Qt::ShiftModifier) != 0 ? Extend::Yes : Extend::No;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const TextRange range = selection();
    // Left or Right without Shift first drops a selection by going to its near edge: with 3 to 7
    // selected, Left goes to 3 and Right to 7, wherever the caret was. Ctrl is tested before this,
    // so a word move starts from the caret even when text is selected.
    const bool collapse = extend == Extend::No && range.from != range.to;
    const dirpad::controls::MemoLayout lay = layout();
    switch (event->key()) {
    case Qt::Key_Left:
        if (ctrl)
            moveCaret(m_chars.previousWord(m_store, m_caret), extend);
        else if (collapse)
            moveCaret(range.from, extend);
        else if (m_caret > 0)
            moveCaret(lay.boundary(m_chars.previous(m_store, m_caret)), extend);
        else
            moveCaret(m_caret, extend);
        break;
    case Qt::Key_Right:
        if (ctrl)
            moveCaret(m_chars.nextWord(m_store, m_caret), extend);
        else if (collapse)
            moveCaret(range.to, extend);
        else if (m_caret < m_store.size())
            moveCaret(m_chars.next(m_store, m_caret), extend);
        else
            moveCaret(m_caret, extend);
        break;
    case Qt::Key_Up:
        moveVertically(-1, extend);
        break;
    case Qt::Key_Down:
        moveVertically(1, extend);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view moves by a page and the caret with it, keeping its x.
        const int rows = visibleRows();
        // With 20 visible rows, PageUp lowers the scroll bar by 20 and moves the caret by -20
        // lines. The bar stops at the ends of its range, but the caret is still asked to move the
        // full count.
        const int sign = event->key() == Qt::Key_PageUp ? -1 : 1;
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + sign * rows);
        moveVertically(sign * rows, extend);
        break;
    }
    case Qt::Key_Home:
        moveCaret(ctrl ? 0 : lay.spanAt(m_caret).start, extend);
        break;
    case Qt::Key_End:
        moveCaret(ctrl ? m_store.size() : lay.spanAt(m_caret).end, extend);
        break;
    default:
        return false;
    }
    // Only a move with Shift can leave a selection to offer. A plain move does not publish, so a
    // range offered earlier remains available for a middle-click.
    if (extend == Extend::Yes)
        publishSelection();
    return true;
}

// Input methods.

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    // The committed text goes in before the new preedit is taken over, since one event may carry
    // both: the end of one composition and the start of the next. A commit is inserted whole or,
    // when one character cannot be encoded, not at all.
    if (!event->commitString().isEmpty()) {
        const std::optional<std::string> bytes
            = m_chars.encode(event->commitString().toStdU32String());
        if (bytes)
            replaceSelection(*bytes, Typing::Yes);
        else
            QApplication::beep();
    }
    // The text being composed is only drawn at the caret; the store holds nothing of it.
    m_preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // caretRect answers in viewport coordinates, while an input method expects those of the
    // widget, so the viewport's position inside the memo is added.
    const QPoint origin = viewport()->pos();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return caretRect(m_caret).translated(origin);
    case Qt::ImAnchorRectangle:
        return caretRect(m_anchor).translated(origin);
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImCurrentSelection: {
        const TextRange range = selection();
        // The limit is 256 times 256, or 65536 bytes. A longer selection is answered with an empty
        // string, so that selecting a huge text does not decode all of it.
        if (range.to - range.from > kSurroundingBytes * 256)
            return QString();
        return dirpad::controls::toQString(m_store.bytes(range.from, range.to), m_chars.page());
    }
    // These three answers must share one window, because both positions count from the start of
    // the surrounding text. For a line from 1000 to 5000 with the caret at 2000, the window is
    // about 1744 to 2256, before boundary adjusts its ends.
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        // The caret's line near the caret: the whole of a long line would cost too much.
        const dirpad::controls::MemoLayout lay = layout();
        const dirpad::controls::LineSpan span = lay.spanAt(m_caret);
        const TextPos from = lay.boundary(std::max(
            span.start, m_caret > kSurroundingBytes ? m_caret - kSurroundingBytes : TextPos {0}));
        const TextPos to = lay.boundary(std::min(span.end, m_caret + kSurroundingBytes));
        const dirpad::CodePage& page = m_chars.page();
        // Qt counts these positions in UTF-16 units, not bytes, so the bytes are decoded and the
        // length of the result is taken. A double-byte character that decodes to one unit counts
        // as one.
        const auto units = [&](TextPos a, TextPos b) {
            return dirpad::controls::toQString(m_store.bytes(a, b), page);
        };
        if (query == Qt::ImSurroundingText)
            return units(from, to);
        if (query == Qt::ImCursorPosition)
            return static_cast<int>(units(from, m_caret).size());
        // The anchor may lie on another line or far along this one. It is then reported at the
        // nearer end of the window, so the position always falls inside the text that was told.
        const TextPos anchor = std::clamp(m_anchor, from, to);
        return static_cast<int>(units(from, anchor).size());
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// The mouse.

void TMemo::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const TextPos pos = positionAtPoint(event->position().toPoint());
    switch (event->button()) {
    case Qt::LeftButton:
        // With Shift the anchor stays where it was and the selection runs to the click; without it
        // the selection collapses there, ready for a drag.
        moveCaret(pos, (event->modifiers() & Qt::ShiftModifier) != 0 ? Extend::Yes : Extend::No);
        m_dragging = true;
        // The timer's ticks bring no mouse position, so autoScroll works from the last point kept
        // here and in mouseMoveEvent.
        m_dragPoint = event->position().toPoint();
        break;
    case Qt::MiddleButton:
        // The selection of the system, as every text field here pastes it.
        if (QGuiApplication::clipboard()->supportsSelection()) {
            // Collapsing first makes the paste go in at the click instead of replacing the
            // selected text. When that text is itself what is being pasted, SelectionData still
            // holds its range and can supply it.
            moveCaret(pos, Extend::No);
            pasteFrom(QClipboard::Selection);
        }
        break;
    default:
        break;
    }
    event->accept();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || (event->buttons() & Qt::LeftButton) == 0)
        return;
    m_dragPoint = event->position().toPoint();
    moveCaret(positionAtPoint(m_dragPoint), Extend::Yes);
    // Outside the view the selection goes on growing while the button is held.
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection is offered once, when the drag ends, and not at each move. A click that
    // selected nothing offers nothing, because publishSelection returns when caret and anchor are
    // equal.
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        m_autoScroll.stop();
        publishSelection();
    }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double-click in place of the second press, so other buttons are handled as a
    // press. Two quick middle-clicks therefore paste twice.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const TextRange word = m_chars.wordAt(m_store, positionAtPoint(event->position().toPoint()));
    setSelection(word.from, word.to);
    // No drag follows a double-click: moves with the button still held leave the selected word as
    // it is.
    m_dragging = false;
}

void TMemo::autoScroll()
{
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    // The point outside the view names a line or a column just beyond it; placing the caret
    // there scrolls it into view, one step a tick.
    moveCaret(positionAtPoint(m_dragPoint), Extend::Yes);
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Shift turns an ordinary wheel sideways. Such a wheel may report only a vertical delta, so
    // the amount below falls back to y when x is zero.
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) != 0
        || std::abs(delta.x()) > std::abs(delta.y());
    const int amount = sideways && delta.x() != 0 ? delta.x() : delta.y();
    if (amount == 0) {
        event->ignore();
        return;
    }
    // Three lines a notch; a finer wheel moves at least one.
    int lines = -amount * kWheelLines / 120;
    // The division drops the fraction and the sign is reversed, since a positive delta scrolls
    // towards the start. A delta of 120 gives -3 and 40 gives -1, while 30 gives 0 and is raised
    // here to -1.
    if (lines == 0)
        lines = amount > 0 ? -1 : 1;
    if (sideways) {
        // Sideways, each line counts as two average character widths, so a full notch moves by
        // six.
        setHorizontalOffset(horizontalOffset() + lines * 2 * m_glyphs->averageWidth());
    } else {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + lines);
    }
    event->accept();
}

// The editing menu.

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::PopupFocusReason);
    // What the menu enables is settled once, as it opens. Paste is offered for any text on the
    // clipboard, even text the code set cannot hold, which pasteFrom then refuses with an
    // exception.
    const bool selected = m_caret != m_anchor;
    const bool pastable = canPaste();

    // popup() returns at once while the menu stays open, so the menu lives on the heap and deletes
    // itself when it closes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MemoEditingMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString& text, bool enabled, auto command) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // The slot runs after this function has returned, so it holds the memo pointer and the
        // command by value. Naming the memo as context drops the connection if the memo is
        // destroyed first.
        connect(action, &QAction::triggered, this,
            [this, command] { dirpad::controls::callHandler([this, command] { command(this); }); });
    };
    add(tr("&Undo"), m_store.canUndo(), [](TMemo* memo) { memo->undo(); });
    menu->addSeparator();
    add(tr("Cu&t"), selected, [](TMemo* memo) { memo->cut(); });
    add(tr("&Copy"), selected, [](TMemo* memo) { memo->copy(); });
    add(tr("&Paste"), pastable, [](TMemo* memo) { memo->paste(); });
    add(tr("&Delete"), selected, [](TMemo* memo) { memo->deleteSelection(); });
    menu->addSeparator();
    add(tr("Select &All"), !m_store.empty(), [](TMemo* memo) { memo->selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // With hideSelection on, the selection is drawn only while the memo has the focus, so gaining
    // or losing it needs a repaint.
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The button's release may go elsewhere once the focus is lost. Ending the drag here keeps the
    // timer from moving the caret on without it.
    m_dragging = false;
    m_autoScroll.stop();
    viewport()->update();
}
