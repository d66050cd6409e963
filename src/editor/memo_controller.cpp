/*
 * Turns neutral input into calls on the edit session and describes the outcome as a ViewUpdate,
 * which carryOut then plays onto a view in a fixed order. Input methods change only the session
 * and the controller's own state; the view is touched in carryOut alone. A paste takes two rounds:
 * a command or a middle click only asks for the clipboard through pasteFrom, and the text changes
 * later, in paste or pasteArrived. Press, mouseMove, dragTick and release share the drag flag and
 * its last point, so a press has to come before the moves it governs.
 */
#include "editor/memo_controller.h"

#include "base/exceptions.h"
#include "base/message_text.h"

#include <new>
#include <utility>

namespace dirpad::editor {

namespace {

ViewUpdate unhandled()
{
    ViewUpdate update;
    update.handled = false;
    return update;
}

// The update stores a bare pointer, so the characters that messageText gives must outlive it.
// Nothing is shown or thrown here; carryOut turns the message into an exception.
ViewUpdate failed(Message message)
{
    ViewUpdate update;
    update.feedback = Feedback::Error;
    update.message = messageText(message).data();
    return update;
}

Extend extendOf(KeyModifiers modifiers)
{
    return modifiers.shift ? Extend::Yes : Extend::No;
}

} // namespace

// Copies only what the session reports. Scrolling, clipboard and paste fields keep their defaults,
// so callers add those after this call, not before.
ViewUpdate ViewUpdate::of(const EditResult& result)
{
    ViewUpdate update;
    update.feedback = result.feedback;
    update.message = result.message;
    update.change = result.change;
    update.replaced = result.replaced;
    update.caretMoved = result.caretMoved;
    update.repaint = result.repaint;
    return update;
}

void MemoController::carryOut(const ViewUpdate& update, MemoView& view) const
{
    // This comes before the throw below because the session has already forgotten the paste: a key
    // that gives a paste up and then fails must still make the view drop it.
    if (update.dropPaste)
        view.dropPaste();
    if (update.feedback == Feedback::Error)
        throw EInvalidOperation(update.message);
    // Unlike an error, a beep does not end the update; the steps below still run.
    if (update.feedback == Feedback::Beep)
        view.beep();
    if (update.scrollLines != 0 || update.scrollColumns != 0)
        view.scrollBy(update.scrollLines, update.scrollColumns);
    // For a new text, restart stands in for both steps of the other branch, so change and
    // caretMoved are not looked at here.
    if (update.replaced) {
        view.restart();
    } else {
        if (update.change)
            view.updateRanges();
        if (update.caretMoved)
            view.keepInView(m_session.caret());
    }
    // Drawn only after the scrolling above, so that the range is painted where it finally stands.
    if (update.repaint)
        view.redraw(*update.repaint);
    view.settle(update);
    if (update.copied)
        view.offerCopy(*update.copied);
    if (update.offerSelection)
        view.offerSelection();
    // Last, because reading the clipboard can lead to paste and a further update; this one must be
    // complete by then.
    if (update.pasteFrom)
        view.readClipboard(*update.pasteFrom);
}

MemoController::MemoController(CodePage page, TextMetrics& metrics, SystemSelection selection)
    : m_session(std::move(page), metrics)
    , m_systemSelection(selection)
{
}

void MemoController::setPageRows(std::uint64_t rows)
{
    // A view too low to show one whole row may pass 0, which counts as 1, so a page is never
    // empty.
    m_pageRows = rows < 1 ? 1 : rows;
    m_session.setPageRows(m_pageRows);
}

// Ends the paste in the session at once and leaves the view's half to the dropPaste flag. A caller
// that builds a fresh update afterwards must copy the flag into it, or the view goes on receiving.
void MemoController::givePasteUp(ViewUpdate& update)
{
    if (!m_session.pasteInProgress())
        return;
    m_session.pasteEnded();
    update.dropPaste = true;
}

// Keys and typed text.

ViewUpdate MemoController::key(EditorKey key, KeyModifiers modifiers, std::u32string_view text)
{
    const MemoKey meaning = memoKeyOf(key, modifiers, text);
    ViewUpdate dropped;
    if (m_session.pasteInProgress()) {
        // Esc only gives up a paste on its way; any other key of the editor gives it up too,
        // and then does what it does.
        const bool bare = !modifiers.shift && !modifiers.ctrl && !modifiers.alt && !modifiers.meta;
        // The update returned here still counts as handled, so the toolkit does not act on this
        // Esc as well. With a modifier held, Esc is treated like any other key.
        if (key == EditorKey::Escape && bare) {
            givePasteUp(dropped);
            return dropped;
        }
        // A key that means nothing to the editor leaves the paste on its way.
        if (meaning.action != MemoAction::None)
            givePasteUp(dropped);
    }
    ViewUpdate update;
    if (meaning.action == MemoAction::Move)
        update = moveKey(meaning);
    else if (meaning.action == MemoAction::Type)
        update = ViewUpdate::of(m_session.type(text));
    else
        update = command(meaning.action);
    // The branches above assign the whole update, so the flag has to be put back here.
    update.dropPaste = dropped.dropPaste;
    return update;
}

ViewUpdate MemoController::moveKey(const MemoKey& key)
{
    // A page key scrolls the view by a page first, then moves the caret by the same rows.
    const std::int64_t lines = pageScrollLines(key, m_pageRows);
    // The session gets the distance without its sign: a scroll of -20 lines gives 20 rows, and
    // key.move carries the direction. m_pageRows itself stays as the view set it.
    if (lines != 0)
        m_session.setPageRows(static_cast<std::uint64_t>(lines < 0 ? -lines : lines));
    ViewUpdate update = ViewUpdate::of(m_session.move(key.move, key.extend));
    update.scrollLines = lines;
    update.offerSelection = key.extend == Extend::Yes;
    return update;
}

ViewUpdate MemoController::typed(std::u32string_view text)
{
    if (!EditSession::typesItself(text))
        return unhandled();
    return ViewUpdate::of(m_session.type(text));
}

ViewUpdate MemoController::inputCommitted(std::u32string_view text)
{
    // An empty commit is handled with nothing to do, whereas typed gives text it does not take
    // back to the toolkit.
    if (text.empty())
        return {};
    return ViewUpdate::of(m_session.type(text));
}

// The commands of the keys and of the editing menu.

ViewUpdate MemoController::command(MemoAction action)
{
    switch (action) {
    // Move and Type need the key's details or its text, which an action alone lacks; key deals
    // with them before it gets here.
    case MemoAction::None:
    case MemoAction::Move:
    case MemoAction::Type:
        return unhandled();
    case MemoAction::Undo:
        return ViewUpdate::of(m_session.undo());
    case MemoAction::Redo:
        return ViewUpdate::of(m_session.redo());
    case MemoAction::Cut:
        return cut();
    case MemoAction::Copy:
        return copy();
    case MemoAction::Paste: {
        ViewUpdate update;
        // Nothing changes yet: the view is only asked to read the clipboard and call paste with
        // what it finds.
        update.pasteFrom = PasteSource::Clipboard;
        return update;
    }
    case MemoAction::SelectAll:
        return selectAll();
    case MemoAction::NewLine:
        return ViewUpdate::of(m_session.newLine());
    case MemoAction::Backspace:
        return ViewUpdate::of(m_session.backspace());
    case MemoAction::Delete:
        return ViewUpdate::of(m_session.deleteForward());
    }
    return unhandled();
}

ViewUpdate MemoController::command(EditingCommand command)
{
    switch (command) {
    case EditingCommand::Undo:
        // The parameter hides the method of the same name, so the call needs this->.
        return this->command(MemoAction::Undo);
    case EditingCommand::Cut:
        return cut();
    case EditingCommand::Copy:
        return copy();
    case EditingCommand::Paste:
        return this->command(MemoAction::Paste);
    case EditingCommand::Delete:
        // The menu's Delete removes the selection only, while the Delete key goes through
        // deleteForward.
        return ViewUpdate::of(m_session.deleteSelection());
    case EditingCommand::SelectAll:
        return selectAll();
    }
    return unhandled();
}

EditingMenuState MemoController::menuState(Pastable pastable) const
{
    return {.canUndo = m_session.canUndo(),
        .selected = m_session.hasSelection(),
        .pastable = pastable == Pastable::Yes,
        .hasText = !m_session.empty()};
}

ViewUpdate MemoController::selectAll()
{
    ViewUpdate update = ViewUpdate::of(m_session.selectAll());
    update.offerSelection = true;
    return update;
}

ViewUpdate MemoController::copy() const
{
    ViewUpdate update;
    // Without a selection, copied stays unset and carryOut leaves the clipboard as it is.
    if (m_session.hasSelection())
        update.copied = m_session.copy();
    return update;
}

ViewUpdate MemoController::cut()
{
    // The snapshot must be taken before the deletion, which leaves no selection to copy.
    ViewUpdate copied = copy();
    ViewUpdate update = ViewUpdate::of(m_session.deleteSelection());
    update.copied = std::move(copied.copied);
    return update;
}

// The mouse and the wheel.

ViewUpdate MemoController::press(
    MouseButton button, double x, double y, KeyModifiers modifiers, const Viewport& view)
{
    ViewUpdate dropped;
    givePasteUp(dropped);
    const TextPos pos = hitTest(m_session.layout(), m_session.lineCount(), view, x, y);
    ViewUpdate update;
    if (button == MouseButton::Left) {
        update = ViewUpdate::of(m_session.moveTo(pos, extendOf(modifiers)));
        // The drag starts with the press point as its last point, so dragTick has a valid one even
        // before the first move.
        m_dragging = true;
        m_dragX = x;
        m_dragY = y;
    } else if (button == MouseButton::Middle && m_systemSelection == SystemSelection::Yes) {
        // The selection of the system, as every text field there pastes it.
        update = ViewUpdate::of(m_session.moveTo(pos, Extend::No));
        // The caret has already moved to the click, so the pasted text goes in there.
        update.pasteFrom = PasteSource::Selection;
    }
    // A middle click can both drop an old paste and ask for a new one; carryOut does the first at
    // its start and the second at its end.
    update.dropPaste = dropped.dropPaste;
    return update;
}

ViewUpdate MemoController::doublePress(
    MouseButton button, double x, double y, KeyModifiers modifiers, const Viewport& view)
{
    if (button != MouseButton::Left)
        return press(button, x, y, modifiers, view);
    const TextPos pos = hitTest(m_session.layout(), m_session.lineCount(), view, x, y);
    ViewUpdate update = ViewUpdate::of(m_session.selectWordAt(pos));
    update.offerSelection = true;
    // Ends the drag that the first press may have begun, so that a slight move with the button
    // still down does not replace the word by a selection up to the pointer.
    m_dragging = false;
    return update;
}

ViewUpdate MemoController::mouseMove(double x, double y, LeftHeld held, const Viewport& view)
{
    if (!m_dragging || held == LeftHeld::No)
        return {};
    m_dragX = x;
    m_dragY = y;
    // A point outside the view names a line or a column just beyond it: the caret placed there
    // scrolls it into view.
    const TextPos pos = hitTest(m_session.layout(), m_session.lineCount(), view, x, y);
    return ViewUpdate::of(m_session.moveTo(pos, Extend::Yes));
}

bool MemoController::dragRepeats(const Viewport& view) const
{
    // The right and bottom edges lie outside: in a view 300 wide, x = 299.5 is inside and x = 300
    // repeats the drag.
    return m_dragging
        && (m_dragX < 0 || m_dragY < 0 || m_dragX >= view.width || m_dragY >= view.height);
}

ViewUpdate MemoController::dragTick(const Viewport& view)
{
    if (!dragRepeats(view))
        return {};
    // A timer tick knows no button state, so the drag flag stands for the held button.
    return mouseMove(m_dragX, m_dragY, LeftHeld::Yes, view);
}

ViewUpdate MemoController::release(MouseButton button)
{
    ViewUpdate update;
    // The selection is offered once, when the drag ends, not at each move. After a double press
    // the flag is down, so it is not offered a second time.
    if (button == MouseButton::Left && m_dragging) {
        m_dragging = false;
        update.offerSelection = true;
    }
    return update;
}

ViewUpdate MemoController::wheel(int horizontal, int vertical, KeyModifiers modifiers)
{
    const WheelStep step = wheelStep(horizontal, vertical, modifiers.shift);
    if (step.steps == 0)
        return unhandled();
    ViewUpdate update;
    if (step.sideways)
        update.scrollColumns = step.steps * kSidewaysStepWidths;
    else
        update.scrollLines = step.steps;
    return update;
}

// The focus.

ViewUpdate MemoController::focusIn()
{
    m_focused = true;
    ViewUpdate update;
    // The selection can lie anywhere and its look may depend on the focus, so the whole text is
    // marked.
    update.repaint = TextRange {0, m_session.size()};
    return update;
}

ViewUpdate MemoController::focusOut()
{
    m_focused = false;
    // The release may go to another window once the focus is gone, so the drag ends here.
    m_dragging = false;
    ViewUpdate update;
    update.repaint = TextRange {0, m_session.size()};
    return update;
}

TextRange MemoController::shownSelection() const
{
    if (m_focused || m_hideSelection == HideSelection::No)
        return m_session.selection();
    return {};
}

// Pastes.

ViewUpdate MemoController::paste(ClipboardParts& parts)
{
    using Held = ClipboardParts::Held;
    TextSnapshot copy;
    std::string bytes;
    PastedText text = m_session.startPaste();
    const Held own = parts.ownCopy(copy);
    // Each later part is asked for only if those before it answered No. Unreceived stops the
    // search too: exact bytes that fail to arrive end in an error, not in a fall back to the plain
    // text.
    const Held exact = own == Held::No ? parts.exactBytes(bytes) : Held::No;
    Held wide = Held::No;
    if (own == Held::No && exact == Held::No) {
        try {
            wide = parts.text(text);
        } catch (const std::bad_alloc&) {
            // This early return must let the clipboard go as well.
            parts.finished();
            return failed(Message::TextExceedsMemoCapacity);
        }
    }
    const Held ansi = own == Held::No && exact == Held::No && wide == Held::No
        ? parts.codePageBytes(bytes)
        : Held::No;
    parts.finished();
    if (own == Held::Unreceived || exact == Held::Unreceived || wide == Held::Unreceived
        || ansi == Held::Unreceived)
        return failed(Message::ClipboardNotReceived);
    if (own == Held::Yes)
        return ViewUpdate::of(m_session.paste(copy));
    if (wide == Held::Yes)
        return pasteTyped(text);
    // Both parts fill the same buffer, which works because the second is read only when the first
    // was not held.
    if (exact == Held::Yes || ansi == Held::Yes)
        return ViewUpdate::of(m_session.paste(bytes));
    return {};
}

ViewUpdate MemoController::pasteTyped(PastedText& text)
{
    try {
        // Runs before the session is touched, so running out of memory here leaves the text
        // unchanged.
        text.finish();
    } catch (const std::bad_alloc&) {
        return failed(Message::TextExceedsMemoCapacity);
    }
    return ViewUpdate::of(m_session.pasteText(text));
}

ViewUpdate MemoController::pasteArrived(PastedText& text)
{
    // The wait ends before the text changes, so the session no longer counts this paste as in
    // progress and a later key does not try to give it up.
    m_session.pasteEnded();
    return ViewUpdate::of(m_session.pasteText(text));
}

ViewUpdate MemoController::pasteArrived(std::string_view bytes)
{
    m_session.pasteEnded();
    return ViewUpdate::of(m_session.paste(bytes));
}

ViewUpdate MemoController::pasteFailed(PasteFailure failure)
{
    // The wait ends on failure too; otherwise the next key or press would give up a paste that is
    // already over.
    m_session.pasteEnded();
    return failed(failure == PasteFailure::OutOfMemory ? Message::TextExceedsMemoCapacity
                                                       : Message::ClipboardNotReceived);
}

} // namespace dirpad::editor
