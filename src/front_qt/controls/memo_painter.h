// Painting the memo: the visible rows only, each glyph placed at the x that the caret and hit
// testing use, marks for control characters and undecodable bytes, the selection, the caret and
// the text an input method is composing. A function of what it is given; it changes nothing.
#pragma once

#include "editor/edit_session.h"

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;

namespace dirpad::front_qt {

class GlyphCache;

struct MemoPaintState {
    const editor::EditSession& session;
    GlyphCache& glyphs;
    const QPalette& palette;
    std::uint64_t firstLine = 0;
    int height = 0; // of the viewport
    double width = 0; // of the viewport
    double offset = 0; // horizontal scroll, in pixels
    editor::TextRange selection; // as shown: empty while it is hidden
};

// Paints the visible rows.
void paintMemoText(QPainter& painter, const MemoPaintState& state);

// The caret, or the composed text of an input method standing at it.
void paintMemoCaret(QPainter& painter, const MemoPaintState& state, QRect caret, const QFont& font,
    const QString& preedit);

} // namespace dirpad::front_qt
