// The editor's text: the piece tree that holds its bytes (piece_tree.h) and the undo history of
// its edits (undo_history.h), joined so that every edit is recorded and can be taken back.
//
// A line ends at an LF byte. The editor keeps every line break as CR LF, so a line's text runs
// from lineStart(line) to lineEnd(line), where lineEnd stands before the CR of the break.
#pragma once

#include "editor/loaded_text.h"
#include "editor/piece_tree.h"
#include "editor/undo_history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::editor {

// A range of the text that outlives edits and copies no byte (a clipboard keeps one).
using TextSnapshot = PieceTree::Snapshot;

class TextStore {
public:
    TextStore();
    // Takes the buffer of a loaded text with its line index; no byte is copied.
    explicit TextStore(LoadedText text);
    // Copies the bytes; for short texts (the initial line break, pasted or assigned text, tests).
    explicit TextStore(std::string_view bytes);

    [[nodiscard]] TextPos size() const;
    [[nodiscard]] bool empty() const { return size() == 0; }

    // Number of lines: one more than the number of LF bytes.
    [[nodiscard]] std::uint64_t lineCount() const;
    // Position of the first byte of `line` (< lineCount()).
    [[nodiscard]] TextPos lineStart(std::uint64_t line) const;
    // Position of the line's break (its CR when the break is CR LF), or size() on the last line.
    [[nodiscard]] TextPos lineEnd(std::uint64_t line) const;
    // The line that holds `pos` (<= size()); a position right after an LF is on the next line.
    [[nodiscard]] std::uint64_t lineOf(TextPos pos) const;
    // An upper bound of the longest line's length in bytes, its break not counted: exact after a
    // load, raised by edits that lengthen a line, not lowered by edits that shorten one.
    [[nodiscard]] std::uint64_t longestLine() const;

    [[nodiscard]] char byteAt(TextPos pos) const;
    // A copy of [from, to); clamped to the text.
    [[nodiscard]] std::string bytes(TextPos from, TextPos to) const;
    [[nodiscard]] std::string bytes() const { return bytes(0, size()); }
    // The text as the pieces that hold it, in order; valid until the next edit. A save writes
    // these as they are.
    [[nodiscard]] std::vector<std::string_view> pieces() const;
    // The contiguous bytes that hold `pos` (< size()): a view that starts at `pos` and runs to the
    // end of its piece. Valid until the next edit.
    [[nodiscard]] std::string_view chunkAt(TextPos pos) const;
    // Does the text equal `bytes`? Compares without copying.
    [[nodiscard]] bool equals(std::string_view bytes) const;

    // [from, to), clamped to the text, as it stands now; it outlives edits and the store itself
    // and copies no byte (a clipboard keeps one).
    // The whole text, readable on another thread while this store goes on being edited.
    [[nodiscard]] TextSnapshot sealedSnapshot() const
    {
        return m_tree.snapshot(0, size()).sealed();
    }
    [[nodiscard]] TextSnapshot snapshot(TextPos from, TextPos to) const
    {
        return m_tree.snapshot(from, to);
    }

    // Replaces [from, to) by `bytes` and records the edit for undo. Throws std::bad_alloc, and
    // then the text is as it was.
    void replace(
        TextPos from, TextPos to, std::string_view bytes, UndoGroup group = UndoGroup::Apart);
    // The same with the bytes of a snapshot, which are not copied.
    void replace(
        TextPos from, TextPos to, const TextSnapshot& snapshot, UndoGroup group = UndoGroup::Apart);
    void insert(TextPos pos, std::string_view bytes, UndoGroup group = UndoGroup::Apart)
    {
        replace(pos, pos, bytes, group);
    }
    void erase(TextPos from, TextPos to) { replace(from, to, std::string_view {}); }

    // The typing that follows starts an undo step of its own (the caret was moved away).
    void endUndoGroup();

    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    // Takes back the last edit (or the last undone one); the range is where its effect now is,
    // for placing the caret. Nothing when there is nothing to undo or redo.
    std::optional<TextRange> undo();
    std::optional<TextRange> redo();

    // The number of pieces, for tests and benchmarks of the tree's shape.
    [[nodiscard]] std::size_t pieceCount() const;

private:
    template <class Source>
    void replaceBy(TextPos from, TextPos to, const Source& source, TextPos length, UndoGroup group);

    PieceTree m_tree;
    UndoHistory m_history;
};

} // namespace dirpad::editor
