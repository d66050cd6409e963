// The editor's undo history: each edit kept as the pieces that it took out of the piece tree and
// the span that it put in, so that undoing and redoing swap the two and copy no byte. Typed
// characters that follow each other join one step, as in the standard edit control.
#pragma once

#include "editor/piece_tree.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace dirpad::editor {

// A span of the text and what an edit or its undoing left there: [from, to) now holds the text
// that the edit put in (empty when it only removed).
struct TextRange {
    TextPos from = 0;
    TextPos to = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Whether an edit may join the previous one as one undo step: typed characters that follow
// each other do, as in the standard edit control.
enum class UndoGroup { Join, Apart };

class UndoHistory {
public:
    // The oldest steps are dropped beyond this many.
    static constexpr std::size_t kMaxSteps = 10000;

    // Room for the step of the coming edit, made before the text is touched, so that recording
    // it cannot fail.
    void reserve();
    // Records an edit that put `insertedLength` bytes at `from` in place of `removed`, which
    // held `removedLength` bytes; the steps that were undone are gone for good.
    void record(TextPos from, TextPos insertedLength, PieceTree::Detached removed,
        TextPos removedLength, UndoGroup group) noexcept;
    // The typing that follows starts a step of its own.
    void endGroup();

    [[nodiscard]] bool canUndo() const { return !m_undo.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
    // Takes the last step (or the last undone one) back in `tree`; the range is where its effect
    // now is. Nothing when there is no step.
    std::optional<TextRange> undo(PieceTree& tree);
    std::optional<TextRange> redo(PieceTree& tree);

private:
    // An edit as the history keeps it: [from, from + liveLength) holds what the edit put in,
    // `other` what it took out. Applying it swaps the two.
    struct Step {
        TextPos from = 0;
        TextPos liveLength = 0;
        PieceTree::Detached other;
        TextPos otherLength = 0;
        bool joinable = false;
    };

    // Applies the last step of `from` to `tree` and moves it to `to`.
    static TextRange move(std::vector<Step>& from, std::vector<Step>& to, PieceTree& tree);

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};

} // namespace dirpad::editor
