// The editor control's behaviour, whatever toolkit shows it: a key with its modifiers, typed
// text, an editing command, the mouse, the wheel, a paste's parts and the focus come in as
// neutral input; each answers with one ViewUpdate, what the view must do about it. The controller
// owns the edit session, the rows a page moves by, the drag of a selection, the paste on its way
// and what the editing menu offers. A front end maps its toolkit's events to these calls, carries
// out the update (scroll, repaint, caret, clipboard, beep, error) and paints.
#pragma once

#include "base/code_page.h"
#include "editor/edit_session.h"
#include "editor/editing_menu.h"
#include "editor/editor_keys.h"
#include "editor/memo_viewport.h"
#include "editor/paste_arrival.h"
#include "editor/pasted_text.h"
#include "editor/text_metrics.h"
#include "editor/text_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dirpad::editor {

// Where a paste reads from: the clipboard, or the selection that the system keeps apart from it
// (X's primary selection).
enum class PasteSource { Clipboard, Selection };

// Does the system keep a selection of its own that a middle click pastes?
enum class SystemSelection { No, Yes };

// Is the selection drawn while the view has no focus?
enum class HideSelection { No, Yes };

// Does the clipboard hold something to paste?
enum class Pastable { No, Yes };

enum class MouseButton { Left, Middle, Right, Other };

// Is the left button held during a move of the mouse?
enum class LeftHeld { No, Yes };

// While the pointer of a drag is outside the view, the view repeats the drag every this many
// milliseconds (MemoController::dragTick), so that the text goes on scrolling under a pointer
// held still, as the standard edit control's does.
inline constexpr int kDragRepeatMs = 50;

// Why a paste on its way brought nothing in.
enum class PasteFailure { NotReceived, OutOfMemory };

struct [[nodiscard]] ViewUpdate {
    // False: the input was not the editor's; the toolkit gets it.
    bool handled = true;
    Feedback feedback = Feedback::None;
    // What the error says (an EInvalidOperation of the view's), when feedback is Error.
    const char* message = nullptr;
    // A paste on its way is given up (before anything else of this update).
    bool dropPaste = false;
    // Lines the view scrolls by, negative upwards, before it keeps the caret in view; and
    // average character widths it scrolls sideways, negative leftwards.
    std::int64_t scrollLines = 0;
    std::int64_t scrollColumns = 0;
    // The text changed; the view updates its scroll range and tells screen readers.
    std::optional<TextChange> change;
    // The whole text was replaced by another one: the view goes back to its start.
    bool replaced = false;
    // The caret or the selection moved: the view keeps the caret in view.
    bool caretMoved = false;
    // What looks different now.
    std::optional<TextRange> repaint;
    // The selection to put on the clipboard.
    std::optional<TextSnapshot> copied;
    // The user's selection changed: where the system keeps a selection, it is offered there.
    bool offerSelection = false;
    // The view reads this clipboard and hands what it holds to MemoController::paste.
    std::optional<PasteSource> pasteFrom;

    // The update that shows what a command of the session did.
    static ViewUpdate of(const EditResult& result);
};

// What a view does about an update, each step of its own toolkit; carryOut takes the steps in the
// one order that every view follows.
class MemoView {
public:
    virtual ~MemoView() = default;

    // Gives up the paste on its way that the view receives.
    virtual void dropPaste() { }
    virtual void beep() = 0;
    // Scrolls by lines (negative upwards) and by average character widths (negative leftwards).
    virtual void scrollBy(std::int64_t lines, std::int64_t columns) = 0;
    // A new text: the view goes back to its start and forgets the widths it measured.
    virtual void restart() = 0;
    // The text changed: the scroll ranges follow it.
    virtual void updateRanges() = 0;
    virtual void keepInView(TextPos pos) = 0;
    // Measures the lines in view and draws them again.
    virtual void redraw(TextRange range) = 0;
    // What is left once the view stands: the system's caret, screen readers.
    virtual void settle(const ViewUpdate& /*update*/) { }
    virtual void offerCopy(const TextSnapshot& copied) = 0;
    virtual void offerSelection() { }
    virtual void readClipboard(PasteSource source) = 0;

protected:
    MemoView() = default;
    MemoView(const MemoView&) = default;
    MemoView& operator=(const MemoView&) = default;
    MemoView(MemoView&&) = default;
    MemoView& operator=(MemoView&&) = default;
};

// What a clipboard holds, read by the front end in the order that MemoController::paste asks.
// Unreceived: the clipboard offered the part and its owner did not hand it over.
class ClipboardParts {
public:
    enum class Held { No, Yes, Unreceived };
    virtual ~ClipboardParts() = default;

    // A copy made in this program, while it owns the clipboard.
    virtual Held ownCopy(TextSnapshot& copy) = 0;
    // Another dirpad's exact bytes.
    virtual Held exactBytes(std::string& bytes) = 0;
    // Another program's text, appended to `text` (which may throw std::bad_alloc).
    virtual Held text(PastedText& text) = 0;
    // Text in the code set only (the system's ANSI text).
    virtual Held codePageBytes(std::string& bytes) = 0;
    // The parts are read: the clipboard may be let go before the text changes.
    virtual void finished() { }

protected:
    ClipboardParts() = default;
    ClipboardParts(const ClipboardParts&) = default;
    ClipboardParts& operator=(const ClipboardParts&) = default;
    ClipboardParts(ClipboardParts&&) = default;
    ClipboardParts& operator=(ClipboardParts&&) = default;
};

class MemoController {
public:
    MemoController(CodePage page, TextMetrics& metrics, SystemSelection selection);

    [[nodiscard]] EditSession& session() { return m_session; }

    // Carries `update` out on `view`; an error is thrown as an EInvalidOperation, before anything
    // but the paste's giving up.
    void carryOut(const ViewUpdate& update, MemoView& view) const;
    [[nodiscard]] const EditSession& session() const { return m_session; }

    // The rows that the view shows whole: what a page key scrolls and moves by.
    void setPageRows(std::uint64_t rows);
    [[nodiscard]] std::uint64_t pageRows() const { return m_pageRows; }

    // A key going down; `text` is what it types, if the toolkit says so with the key.
    ViewUpdate key(EditorKey key, KeyModifiers modifiers, std::u32string_view text = {});
    // Characters typed apart from their keys; control characters type nothing.
    ViewUpdate typed(std::u32string_view text);
    // The text an input method hands over.
    ViewUpdate inputCommitted(std::u32string_view text);
    // A command of a key or of the editing menu.
    ViewUpdate command(MemoAction action);
    ViewUpdate command(EditingCommand command);
    // The selection for the clipboard, if there is one; nothing changes.
    [[nodiscard]] ViewUpdate copy() const;
    // What the editing menu offers now.
    [[nodiscard]] EditingMenuState menuState(Pastable pastable) const;

    // The mouse, at a point of the text area that `view` shows.
    ViewUpdate press(
        MouseButton button, double x, double y, KeyModifiers modifiers, const Viewport& view);
    ViewUpdate doublePress(
        MouseButton button, double x, double y, KeyModifiers modifiers, const Viewport& view);
    ViewUpdate mouseMove(double x, double y, LeftHeld held, const Viewport& view);
    ViewUpdate release(MouseButton button);
    [[nodiscard]] bool dragging() const { return m_dragging; }
    // Is the pointer of the drag on its way outside `view`? While it is, the view calls dragTick
    // every kDragRepeatMs.
    [[nodiscard]] bool dragRepeats(const Viewport& view) const;
    // The drag's last move again, with the pointer where it was: one line or column more.
    ViewUpdate dragTick(const Viewport& view);
    // A turn of the wheel in 120ths of a notch (memo_viewport.h's wheelStep).
    ViewUpdate wheel(int horizontal, int vertical, KeyModifiers modifiers);

    ViewUpdate focusIn();
    ViewUpdate focusOut();
    [[nodiscard]] bool focused() const { return m_focused; }
    void setHideSelection(HideSelection hide) { m_hideSelection = hide; }
    [[nodiscard]] HideSelection hideSelection() const { return m_hideSelection; }
    // The selection as it is drawn: none while the view has no focus and hides it.
    [[nodiscard]] TextRange shownSelection() const;

    // A paste: the first part that the clipboard holds, in this order: this program's own copy,
    // another dirpad's exact bytes, another program's text, text in the code set only.
    ViewUpdate paste(ClipboardParts& parts);
    // A paste that arrives in parts: it starts with a new PastedText, the session waits for it
    // through `arrival`, and it ends in one of the three calls below.
    [[nodiscard]] PastedText startPaste() const { return m_session.startPaste(); }
    void pasteArriving(PasteArrival& arrival) { m_session.pasteArriving(arrival); }
    ViewUpdate pasteArrived(PastedText& text);
    ViewUpdate pasteArrived(std::string_view bytes);
    ViewUpdate pasteFailed(PasteFailure failure);
    // The paste on its way has been given up, or has ended.
    void pasteEnded() { m_session.pasteEnded(); }

private:
    ViewUpdate moveKey(const MemoKey& key);
    ViewUpdate selectAll();
    ViewUpdate cut();
    ViewUpdate pasteTyped(PastedText& text);
    // Gives up the paste on its way, if any, for an input that comes before it.
    void givePasteUp(ViewUpdate& update);

    EditSession m_session;
    SystemSelection m_systemSelection;
    HideSelection m_hideSelection = HideSelection::Yes;
    std::uint64_t m_pageRows = 1;
    bool m_dragging = false;
    // Where the pointer of the drag was last.
    double m_dragX = 0;
    double m_dragY = 0;
    bool m_focused = false;
};

} // namespace dirpad::editor
