/*
 * Answers in UTF-16 units are worked out from byte positions: a unit is first turned into the
 * start of its character, lines are found from that byte, and lengths are differences of two
 * character offsets. Nothing here changes the session.
 */
#include "editor/edit_control_queries.h"

#include <algorithm>

namespace dirpad::editor {

TextPos EditControlQueries::positionOf(std::int64_t unit) const
{
    // A unit inside a character (the LF of a CR LF, the second half of a surrogate pair) is that
    // character's.
    const auto units = static_cast<std::uint64_t>(std::max<std::int64_t>(unit, 0));
    const TextPos pos = m_session.positionOfCharacter(units);
    // With "a", CR LF, "b", unit 2 is the LF: a lookup that lands on "b" (unit 3) steps back over
    // the whole break to unit 1.
    return unitsOf(pos) > units ? m_session.previousCharacter(pos) : pos;
}

std::optional<std::uint64_t> EditControlQueries::lineIndex(std::int64_t line) const
{
    const std::uint64_t which
        = line < 0 ? m_session.lineOf(m_session.caret()) : static_cast<std::uint64_t>(line);
    // The sign was settled before the cast, so a negative line never arrives here as a huge
    // number.
    if (which >= lineCount())
        return std::nullopt;
    return unitsOf(m_session.lineStart(which));
}

std::uint64_t EditControlQueries::lineFromChar(std::int64_t unit) const
{
    if (unit < 0)
        return m_session.lineOf(m_session.selection().from);
    return m_session.lineOf(positionOf(unit));
}

std::uint64_t EditControlQueries::lineLength(std::int64_t unit) const
{
    if (unit < 0) {
        const TextRange selected = m_session.selection();
        const std::uint64_t first = m_session.lineOf(selected.from);
        const std::uint64_t last = m_session.lineOf(selected.to);
        // With "abcd" above "efg" and units 1 to 7 selected, this gives 1 + (9 - 7) = 3; lines
        // between the two add nothing.
        return (unitsOf(selected.from) - unitsOf(m_session.lineStart(first)))
            + (unitsOf(lineEnd(last)) - unitsOf(selected.to));
    }
    const std::uint64_t line = m_session.lineOf(positionOf(unit));
    return unitsOf(lineEnd(line)) - unitsOf(m_session.lineStart(line));
}

TextRange EditControlQueries::lineBytes(std::uint64_t line) const
{
    if (line >= lineCount())
        return {m_session.size(), m_session.size()};
    return {m_session.lineStart(line), lineEnd(line)};
}

EditControlQueries::Selection EditControlQueries::selectionFor(
    std::int64_t start, std::int64_t end) const
{
    if (start < 0)
        return {m_session.caret(), m_session.caret()};
    const TextPos caret = end < 0 ? m_session.size() : positionOf(end);
    // A start beyond the end is not swapped, so the caret may precede the anchor.
    return {positionOf(start), caret};
}

} // namespace dirpad::editor
