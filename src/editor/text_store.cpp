// Provisional: one contiguous string, linear look-ups. Replaced by the piece tree.
#include "editor/text_store.h"

#include <algorithm>
#include <cstring>

namespace dirpad {

struct TextStore::Impl {
    std::string text;
    std::uint64_t longest = 0;
    struct Edit {
        TextPos pos;
        std::string removed;
        std::string inserted;
    };
    std::vector<Edit> undo;
    std::vector<Edit> redo;
    bool lastJoinable = false;
};

TextStore::TextStore() : m(std::make_unique<Impl>()) {}

TextStore::TextStore(LoadedText text) : m(std::make_unique<Impl>())
{
    m->text.assign(text.bytes.view());
    m->longest = text.lines.longestLine;
}

TextStore::TextStore(std::string_view bytes) : m(std::make_unique<Impl>())
{
    m->text.assign(bytes);
    m->longest = indexLines(bytes).longestLine;
}

TextStore::~TextStore() = default;
TextStore::TextStore(TextStore&&) noexcept = default;
TextStore& TextStore::operator=(TextStore&&) noexcept = default;

TextPos TextStore::size() const { return m->text.size(); }

std::uint64_t TextStore::lineCount() const
{
    return static_cast<std::uint64_t>(std::count(m->text.begin(), m->text.end(), '\n')) + 1;
}

TextPos TextStore::lineStart(std::uint64_t line) const
{
    TextPos pos = 0;
    for (std::uint64_t i = 0; i < line; ++i)
        pos = m->text.find('\n', pos) + 1;
    return pos;
}

TextPos TextStore::lineEnd(std::uint64_t line) const
{
    const TextPos start = lineStart(line);
    const std::size_t lf = m->text.find('\n', start);
    if (lf == std::string::npos)
        return m->text.size();
    return (lf > start && m->text[lf - 1] == '\r') ? lf - 1 : lf;
}

std::uint64_t TextStore::lineOf(TextPos pos) const
{
    return static_cast<std::uint64_t>(std::count(m->text.begin(), m->text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

std::uint64_t TextStore::longestLine() const { return m->longest; }

char TextStore::byteAt(TextPos pos) const { return m->text[pos]; }

std::string TextStore::bytes(TextPos from, TextPos to) const
{
    to = std::min<TextPos>(to, size());
    from = std::min(from, to);
    return m->text.substr(from, to - from);
}

std::vector<std::string_view> TextStore::pieces() const
{
    if (m->text.empty())
        return {};
    return {std::string_view(m->text)};
}

std::string_view TextStore::chunkAt(TextPos pos) const { return std::string_view(m->text).substr(pos); }

bool TextStore::equals(std::string_view bytes) const { return m->text == bytes; }

void TextStore::replace(TextPos from, TextPos to, std::string_view bytes, UndoGroup group)
{
    Impl::Edit edit{from, m->text.substr(from, to - from), std::string(bytes)};
    m->text.replace(from, to - from, bytes);
    const std::uint64_t line = lineOf(from);
    m->longest = std::max<std::uint64_t>(m->longest, lineEnd(lineOf(from + bytes.size())) - lineStart(line));
    m->redo.clear();
    if (group == UndoGroup::Join && m->lastJoinable && !m->undo.empty() && edit.removed.empty()
        && m->undo.back().pos + m->undo.back().inserted.size() == from) {
        m->undo.back().inserted += edit.inserted;
    } else {
        m->undo.push_back(std::move(edit));
    }
    m->lastJoinable = group == UndoGroup::Join;
}

bool TextStore::canUndo() const { return !m->undo.empty(); }
bool TextStore::canRedo() const { return !m->redo.empty(); }

std::optional<TextRange> TextStore::undo()
{
    if (m->undo.empty())
        return std::nullopt;
    Impl::Edit edit = std::move(m->undo.back());
    m->undo.pop_back();
    m->text.replace(edit.pos, edit.inserted.size(), edit.removed);
    m->redo.push_back(edit);
    m->lastJoinable = false;
    return TextRange{edit.pos, edit.pos + edit.removed.size()};
}

std::optional<TextRange> TextStore::redo()
{
    if (m->redo.empty())
        return std::nullopt;
    Impl::Edit edit = std::move(m->redo.back());
    m->redo.pop_back();
    m->text.replace(edit.pos, edit.removed.size(), edit.inserted);
    m->undo.push_back(edit);
    m->lastJoinable = false;
    return TextRange{edit.pos, edit.pos + edit.inserted.size()};
}

void TextStore::clearUndo()
{
    m->undo.clear();
    m->redo.clear();
    m->lastJoinable = false;
}

std::size_t TextStore::pieceCount() const { return m->text.empty() ? 0 : 1; }

} // namespace dirpad
