// What a screen reader asks of a standard multi-line edit control, answered from the editing
// session: positions are UTF-16 units of the decoded text, as characterOffset counts them, and
// a line ends before its CR LF, whose two units belong to it. Each answer costs a few lookups of
// the line index and the character offsets, however large the text.
#pragma once

#include "editor/edit_session.h"

#include <cstdint>
#include <optional>

namespace dirpad::editor {

class EditControlQueries {
public:
    explicit EditControlQueries(const EditSession& session)
        : m_session(session)
    {
    }

    // The lines; an empty text has one.
    [[nodiscard]] std::uint64_t lineCount() const { return m_session.lineCount(); }
    // The first unit of `line`, or of the caret's line when it is negative; none past the last.
    [[nodiscard]] std::optional<std::uint64_t> lineIndex(std::int64_t line) const;
    // The line that holds the unit `unit` (the last one past the end); when it is negative, the
    // line where the selection starts, or the caret's.
    [[nodiscard]] std::uint64_t lineFromChar(std::int64_t unit) const;
    // The units of the line that holds `unit`, its break not counted; when it is negative, the
    // units of the lines that hold the selection that are not selected (all of the caret's
    // line without a selection).
    [[nodiscard]] std::uint64_t lineLength(std::int64_t unit) const;
    // The bytes of `line` without its break; an empty range past the last line.
    [[nodiscard]] TextRange lineBytes(std::uint64_t line) const;
    // The anchor and the caret that a request to select from `start` to `end` gives: both are
    // clamped to the text, an `end` that is negative is the end of the text, and a `start` that
    // is negative takes the selection away, the caret staying where it is.
    struct Selection {
        TextPos anchor = 0;
        TextPos caret = 0;
    };
    [[nodiscard]] Selection selectionFor(std::int64_t start, std::int64_t end) const;
    // The start of the character that holds the unit `unit` (from 0; the end past the text): a
    // line break's position for either of its units.
    [[nodiscard]] TextPos positionOf(std::int64_t unit) const;

private:
    [[nodiscard]] std::uint64_t unitsOf(TextPos pos) const
    {
        return m_session.characterOffset(pos);
    }
    [[nodiscard]] TextPos lineEnd(std::uint64_t line) const
    {
        return m_session.store().lineEnd(line);
    }

    const EditSession& m_session;
};

} // namespace dirpad::editor
