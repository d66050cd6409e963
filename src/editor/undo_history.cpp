/*
 * Keeps two stacks of steps, one to undo and one to redo. A new edit goes on the first and empties
 * the second; undo and redo share one routine that swaps a step's pieces with the tree's and moves
 * it across. Room is made before the text changes, so reserve must precede each record.
 */
#include "editor/undo_history.h"

#include <algorithm>
#include <utility>

namespace dirpad::editor {

namespace {

template <class T> void reserveOneMore(std::vector<T>& steps)
{
    if (steps.size() == steps.capacity())
        steps.reserve(std::max<std::size_t>(16, steps.size() * 2));
}

} // namespace

void UndoHistory::reserve()
{
    reserveOneMore(m_undo);
}

void UndoHistory::record(TextPos from, TextPos insertedLength, PieceTree::Detached removed,
    TextPos removedLength, UndoGroup group) noexcept
{
    Step* last = m_undo.empty() ? nullptr : &m_undo.back();
    // A typed byte at 5 and then one at 6 join, as 5 + 1 is 6. This is settled before the redo
    // steps are cleared, so typing right after an undo starts its own step.
    const bool join = group == UndoGroup::Join && removedLength == 0 && last != nullptr
        && last->joinable && last->from + last->liveLength == from && m_redo.empty();
    m_redo.clear();
    if (join) {
        last->liveLength += insertedLength;
        return;
    }
    if (m_undo.size() >= kMaxSteps)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(
        {from, insertedLength, std::move(removed), removedLength, group == UndoGroup::Join});
}

void UndoHistory::endGroup()
{
    if (!m_undo.empty())
        m_undo.back().joinable = false;
}

TextRange UndoHistory::move(std::vector<Step>& from, std::vector<Step>& to, PieceTree& tree)
{
    reserveOneMore(to);
    Step& step = from.back();
    tree.exchange(step.from, step.liveLength, step.other);
    // Undoing 5 bytes put in for 3 leaves 3 live and 5 aside, ready for redo.
    std::swap(step.liveLength, step.otherLength);
    step.joinable = false;
    to.push_back(std::move(step));
    from.pop_back();
    const Step& moved = to.back();
    return {moved.from, moved.from + moved.liveLength};
}

std::optional<TextRange> UndoHistory::undo(PieceTree& tree)
{
    if (m_undo.empty())
        return std::nullopt;
    return move(m_undo, m_redo, tree);
}

std::optional<TextRange> UndoHistory::redo(PieceTree& tree)
{
    if (m_redo.empty())
        return std::nullopt;
    return move(m_redo, m_undo, tree);
}

} // namespace dirpad::editor
