// The editing model of the editor control, whatever front end draws it: the text, the caret, the
// selection and the column that vertical moves keep, and the commands of the keys, the mouse, the
// editing menu, the clipboard and screen readers, turned into edits of the text store with the
// undo steps of a standard edit control. Text that comes in is encoded into the locale's code set
// or refused whole, pasted text follows the rules of a loaded file, and no text grows beyond the
// capacity. Every command answers with what the view has to do: beep, show an error, or repaint.
#pragma once

#include "base/code_page.h"
#include "editor/char_offset_index.h"
#include "editor/line_advances.h"
#include "editor/memo_layout.h"
#include "editor/paste_arrival.h"
#include "editor/pasted_text.h"
#include "editor/text_chars.h"
#include "editor/text_metrics.h"
#include "editor/text_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dirpad::editor {

class FileDeadline;

// Does a move take the selection along (Shift held) or collapse it to the caret?
enum class Extend { No, Yes };

enum class Move {
    CharacterLeft,
    CharacterRight,
    WordLeft,
    WordRight,
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
};

// What the user is told of a command besides what it did to the text.
enum class Feedback { None, Beep, Error };

// An edit as a screen reader hears of it: at `at`, `removed` gave way to `inserted`. Either is
// left empty when it is longer than kReportedEditLimit, and both are after an undo, a redo or a
// new text, which readers take as "something changed here".
struct TextChange {
    TextPos at = 0;
    std::string removed;
    std::string inserted;
};

inline constexpr TextPos kReportedEditLimit = TextPos {64} * 1024;

struct [[nodiscard]] EditResult {
    Feedback feedback = Feedback::None;
    // What the error says (an EInvalidOperation of the view's), when feedback is Error.
    const char* message = nullptr;
    // The text changed; the view updates its scroll range and tells screen readers.
    std::optional<TextChange> change;
    // The whole text was replaced by another one: the view goes back to its start.
    bool replaced = false;
    // The caret or the selection moved (an edit moves them too): the view keeps the caret in
    // view and tells screen readers where it stands.
    bool caretMoved = false;
    // What looks different now: the old and the new selection, or the text from an edit on.
    std::optional<TextRange> repaint;
};

class EditSession {
public:
    // The text starts as one empty line and its break. The metrics lay the text out for the
    // vertical moves; they belong to the view, which swaps them with setMetrics when its font
    // changes.
    EditSession(CodePage page, TextMetrics& metrics);

    void setMetrics(TextMetrics& metrics)
    {
        m_metrics = &metrics;
        m_advances.clear();
    }
    // The rows that PageUp and PageDown move by: those the view shows whole.
    void setPageRows(std::uint64_t rows) { m_pageRows = rows < 1 ? 1 : rows; }
    // Measures about `bytes` of a long line that was laid out only in part, so that a later jump
    // to its far end finds it measured; the view calls it while idle. True while some are left.
    bool measureAhead(TextPos bytes);
    [[nodiscard]] bool measuredInFull() const { return m_advances.unfinished() == nullptr; }
    // The largest text the session takes, in bytes.
    void setCapacity(std::uint64_t bytes) { m_capacity = bytes; }
    [[nodiscard]] std::uint64_t capacity() const { return m_capacity; }

    [[nodiscard]] const TextStore& store() const { return m_store; }
    [[nodiscard]] const TextChars& chars() const { return m_chars; }
    [[nodiscard]] const CodePage& page() const { return m_chars.page(); }
    [[nodiscard]] MemoLayout layout() const { return {m_store, m_chars, *m_metrics, m_advances}; }
    // The widest long line laid out so far, what is not measured of it taken at `perByte`: the
    // view's scroll range reaches that far.
    [[nodiscard]] double longLineWidth(double perByte) const
    {
        return m_advances.widestEstimate(perByte);
    }

    [[nodiscard]] std::string text() const { return m_store.bytes(); }
    [[nodiscard]] std::string text(TextPos from, TextPos to) const
    {
        return m_store.bytes(from, to);
    }
    [[nodiscard]] TextPos size() const { return m_store.size(); }
    [[nodiscard]] bool empty() const { return m_store.empty(); }
    [[nodiscard]] char byteAt(TextPos pos) const { return m_store.byteAt(pos); }
    [[nodiscard]] std::uint64_t lineCount() const { return m_store.lineCount(); }
    [[nodiscard]] std::uint64_t lineOf(TextPos pos) const { return m_store.lineOf(pos); }
    [[nodiscard]] TextPos lineStart(std::uint64_t line) const { return m_store.lineStart(line); }
    [[nodiscard]] std::uint64_t longestLine() const { return m_store.longestLine(); }
    [[nodiscard]] TextPos nextCharacter(TextPos pos) const { return m_chars.next(m_store, pos); }
    [[nodiscard]] TextPos previousCharacter(TextPos pos) const
    {
        return m_chars.previous(m_store, pos);
    }
    [[nodiscard]] TextRange wordAt(TextPos pos) const { return m_chars.wordAt(m_store, pos); }
    [[nodiscard]] TextPos caret() const { return m_caret; }
    [[nodiscard]] TextPos anchor() const { return m_anchor; }
    [[nodiscard]] TextRange selection() const;
    [[nodiscard]] bool hasSelection() const { return m_caret != m_anchor; }
    [[nodiscard]] bool canUndo() const { return m_store.canUndo(); }

    // Character offsets (UTF-16 units) of positions and back, for screen readers.
    [[nodiscard]] std::uint64_t characterOffset(TextPos pos) const;
    [[nodiscard]] TextPos positionOfCharacter(std::uint64_t offset) const;

    // Does a key's text stand for itself? A text with a control character in it (Tab, Escape,
    // Ctrl with a letter) types nothing, and its key is left to the window.
    [[nodiscard]] static bool typesItself(std::u32string_view text);

    // The caret.
    EditResult move(Move move, Extend extend);
    // Places the caret at the character boundary at or before `pos`.
    EditResult moveTo(TextPos pos, Extend extend);
    EditResult select(TextPos anchor, TextPos caret);
    EditResult selectAll() { return select(0, m_store.size()); }
    EditResult selectWordAt(TextPos pos);

    // Typed characters, of a key or an input method: the run of them is one undo step. A text
    // that the code set cannot hold whole is refused with a beep.
    EditResult type(std::u32string_view text);
    // Text that replaces the selection as a step of its own (a screen reader's insertion);
    // refused like typed text.
    EditResult insert(std::u32string_view text);
    EditResult newLine() { return replaceSelection(std::string_view("\r\n"), UndoGroup::Apart); }
    // Backspace and Delete remove the selection, or else the whole character before or after
    // the caret: both bytes of a double-byte character, and a CR LF break together.
    EditResult backspace();
    EditResult deleteForward();
    EditResult deleteSelection() { return replaceSelection(Insertion {}, UndoGroup::Apart); }

    // The selected bytes, exactly, as a snapshot: it costs no copy of a byte however much is
    // selected, and stays the same whatever is done to the text afterwards.
    [[nodiscard]] TextSnapshot copy() const { return snapshot(selection().from, selection().to); }
    // The same for any range, clamped to the text.
    [[nodiscard]] TextSnapshot snapshot(TextPos from, TextPos to) const
    {
        return m_store.snapshot(from, to);
    }
    // Hands the selected bytes to `copied` and removes them.
    EditResult cut(TextSnapshot& copied);
    // Pastes bytes of the code set (dirpad's own clipboard type): they end at a NUL and their
    // breaks become CR LF, as in a loaded file.
    EditResult paste(std::string_view bytes);
    // The same for a copy of this program's: bytes that the rule leaves as they are go in as the
    // pieces that hold them, without a copy.
    EditResult paste(const TextSnapshot& copied);
    // Pastes another program's text under the same rules, refusing it with an error when the
    // code set cannot hold it.
    EditResult pasteText(std::u32string_view text);
    // The same for text made as it arrived; its bytes go in as they lie, without a copy.
    EditResult pasteText(PastedText& text);
    // A new PastedText in this session's code set.
    [[nodiscard]] PastedText startPaste() const { return PastedText(page()); }
    // Another program's text is on its way through `arrival`, which must outlive it: until
    // pasteEnded, replaceText, loadFile and saveFile wait for it first.
    void pasteArriving(PasteArrival& arrival) { m_arrival = &arrival; }
    void pasteEnded() { m_arrival = nullptr; }
    [[nodiscard]] bool pasteInProgress() const { return m_arrival != nullptr; }

    EditResult undo();
    EditResult redo();

    // Replaces the whole text, with a fresh undo history and the caret at the start, unless it
    // already equals `bytes`: then nothing moves. A text beyond the capacity is refused with an
    // error and the previous one kept whole. A paste on its way is pasted first.
    EditResult replaceText(std::string_view bytes);
    // The same for a file, read through the line-break rule. File errors are thrown as the
    // loader raises them (EFOpenError); the text is then kept.
    EditResult loadFile(const std::string& path);
    // Writes the text, with a paste on its way pasted first.
    void saveFile(const std::string& path);
    // Loads and saves from here on run under `deadline` (file_deadline.h), which must outlive
    // this session; null: they run on the calling thread.
    void setFileDeadline(FileDeadline* deadline) { m_deadline = deadline; }

private:
    // What an edit puts in place of the selection: bytes, or the pieces of a snapshot.
    struct Insertion {
        std::string_view bytes;
        const TextSnapshot* snapshot = nullptr;
        bool hasBreak = false;
        [[nodiscard]] TextPos size() const { return snapshot ? snapshot->size() : bytes.size(); }
    };
    EditResult replaceSelection(std::string_view bytes, UndoGroup group)
    {
        return replaceSelection(
            Insertion {bytes, nullptr, bytes.find('\n') != std::string_view::npos}, group);
    }
    EditResult replaceSelection(const Insertion& insertion, UndoGroup group);
    // Does a caret move keep the column that vertical moves aim for?
    enum class KeepColumn { No, Yes };
    EditResult placeCaret(TextPos pos, Extend extend, KeepColumn keep = KeepColumn::No);
    EditResult moveVertically(std::int64_t lines, Extend extend);
    EditResult takeBack(std::optional<TextRange> range);
    EditResult takeStore(TextStore store);
    // Pastes a copy of the snapshot's bytes, as bytes from elsewhere.
    EditResult pasteBytesOf(const TextSnapshot& copied);
    [[nodiscard]] std::optional<std::string> encode(std::u32string_view text) const;
    // Waits for a paste on its way, so that what follows sees the text with it.
    void awaitPaste();

    TextStore m_store;
    TextChars m_chars;
    TextMetrics* m_metrics;
    mutable CharOffsetIndex m_offsets;
    // The block sums of the long lines laid out, kept through edits.
    mutable LineAdvances m_advances;
    std::uint64_t m_capacity;
    FileDeadline* m_deadline = nullptr;
    PasteArrival* m_arrival = nullptr;
    std::uint64_t m_pageRows = 1;
    TextPos m_caret = 0;
    TextPos m_anchor = 0;
    // The x that Up, Down, PageUp and PageDown keep; negative when the next one takes the caret's.
    double m_desiredX = -1;
};

} // namespace dirpad::editor
