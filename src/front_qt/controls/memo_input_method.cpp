/*
 * Answers an input method from the session. Window ends, caret and anchor are worked out afresh on
 * each query, so the three surrounding-text answers agree only while the session stays unchanged
 * between them.
 */
#include "controls/memo_input_method.h"

#include "controls/qt_text.h"

#include <QString>
#include <algorithm>

namespace dirpad::controls {

namespace {

using editor::TextPos;

// The caret line's text around the caret that an input method is told, in bytes each way.
constexpr TextPos kSurroundingBytes = 256;

} // namespace

QVariant inputMethodText(Qt::InputMethodQuery query, const editor::EditSession& session)
{
    const TextPos caret = session.caret();
    switch (query) {
    case Qt::ImCurrentSelection: {
        const editor::TextRange range = session.selection();
        // The limit is 256 * 256 = 65536 bytes; a longer selection is answered with an empty
        // string instead of being decoded whole.
        if (range.to - range.from > kSurroundingBytes * 256)
            return QString();
        return toQString(session.text(range.from, range.to), session.page());
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        const editor::MemoLayout lay = session.layout();
        const editor::LineSpan span = lay.spanAt(caret);
        // The comparison keeps the subtraction from going below zero: caret 100 gives 0, caret
        // 1000 gives 744, and the line's start wins if it is later.
        const TextPos from = lay.boundary(
            std::max(span.start, caret > kSurroundingBytes ? caret - kSurroundingBytes : 0));
        const TextPos to = lay.boundary(std::min(span.end, caret + kSurroundingBytes));
        const auto units
            = [&](TextPos a, TextPos b) { return toQString(session.text(a, b), session.page()); };
        if (query == Qt::ImSurroundingText)
            return units(from, to);
        if (query == Qt::ImCursorPosition)
            return static_cast<int>(units(from, caret).size());
        // An anchor outside the window is reported at its nearer end.
        const TextPos anchor = std::clamp(session.anchor(), from, to);
        return static_cast<int>(units(from, anchor).size());
    }
    default:
        return {};
    }
}

} // namespace dirpad::controls
