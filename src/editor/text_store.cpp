/*
 * Joins a piece tree and an undo history behind one interface. Queries go straight to the tree,
 * while both forms of replace meet in replaceBy, which clamps the range, edits the tree and hands
 * the pieces taken out to the history. Undo and redo let the history work on the tree directly, so
 * they record no new step.
 */
#include "editor/text_store.h"

#include <algorithm>
#include <cstring>

namespace dirpad::editor {

namespace {

LoadedText copied(std::string_view bytes)
{
    LoadedText text {{platform::allocateBytes(bytes.size()), bytes.size()}, indexLines(bytes)};
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(text.bytes.data.get(), bytes.data(), bytes.size());
    return text;
}

} // namespace

TextStore::TextStore() = default;

TextStore::TextStore(LoadedText text)
    : m_tree(std::move(text))
{
}

TextStore::TextStore(std::string_view bytes)
    : TextStore(copied(bytes))
{
}

TextPos TextStore::size() const
{
    return m_tree.size();
}

std::uint64_t TextStore::lineCount() const
{
    return m_tree.lineCount();
}

TextPos TextStore::lineStart(std::uint64_t line) const
{
    return m_tree.lineStart(line);
}

TextPos TextStore::lineEnd(std::uint64_t line) const
{
    return m_tree.lineEnd(line);
}

std::uint64_t TextStore::lineOf(TextPos pos) const
{
    return m_tree.lineOf(pos);
}

std::uint64_t TextStore::longestLine() const
{
    return m_tree.longestLine();
}

char TextStore::byteAt(TextPos pos) const
{
    return m_tree.byteAt(pos);
}

std::string TextStore::bytes(TextPos from, TextPos to) const
{
    return m_tree.bytes(from, to);
}

std::vector<std::string_view> TextStore::pieces() const
{
    return m_tree.pieces();
}

std::string_view TextStore::chunkAt(TextPos pos) const
{
    return m_tree.chunkAt(pos);
}

bool TextStore::equals(std::string_view bytes) const
{
    return m_tree.equals(bytes);
}

void TextStore::replace(TextPos from, TextPos to, std::string_view bytes, UndoGroup group)
{
    replaceBy(from, to, bytes, bytes.size(), group);
}

void TextStore::replace(TextPos from, TextPos to, const TextSnapshot& snapshot, UndoGroup group)
{
    replaceBy(from, to, snapshot, snapshot.size(), group);
}

template <class Source>
void TextStore::replaceBy(
    TextPos from, TextPos to, const Source& source, TextPos length, UndoGroup group)
{
    // The end is clamped first and the start then to the end: in a text of 10 bytes, 12 to 20
    // becomes 10 to 10, and a reversed 8 to 3 becomes 3 to 3.
    to = std::min(to, size());
    from = std::min(from, to);
    // An edit that changes nothing stops here, so it neither adds a step nor clears the redo
    // steps.
    if (from == to && length == 0)
        return;
    // Everything that may fail comes before the history changes.
    m_history.reserve();
    PieceTree::Detached removed = m_tree.replace(from, to, source);
    m_history.record(from, length, std::move(removed), to - from, group);
}

void TextStore::endUndoGroup()
{
    m_history.endGroup();
}

bool TextStore::canUndo() const
{
    return m_history.canUndo();
}

bool TextStore::canRedo() const
{
    return m_history.canRedo();
}

std::optional<TextRange> TextStore::undo()
{
    return m_history.undo(m_tree);
}

std::optional<TextRange> TextStore::redo()
{
    return m_history.redo(m_tree);
}

std::size_t TextStore::pieceCount() const
{
    return m_tree.pieceCount();
}

} // namespace dirpad::editor
