// The memo's view onto its text: which lines and which pixels of them show, the ranges of the
// scroll bars (pixels across, in steps of a whole factor once they would not fit an int), where a
// position stands in the viewport and which position a point names.
#pragma once

#include "editor/content_width.h"
#include "editor/edit_session.h"
#include "editor/memo_viewport.h"

#include <QRect>
#include <cstdint>

class QAbstractScrollArea;

namespace dirpad::front_qt {

class GlyphCache;

class MemoScroller {
public:
    MemoScroller(QAbstractScrollArea& area, const editor::EditSession& session, GlyphCache& glyphs)
        : m_area(area)
        , m_session(session)
        , m_glyphs(&glyphs)
    {
    }

    // A new font: what was measured in the old one is forgotten.
    void setGlyphs(GlyphCache& glyphs);
    // A new text: the width measured in the old one is forgotten and the view goes to its start.
    void restart();

    [[nodiscard]] std::uint64_t firstVisibleLine() const;
    // The rows that show whole, at least one.
    [[nodiscard]] int visibleRows() const;
    // What is in view now, as the view's rules take it.
    [[nodiscard]] editor::Viewport viewport() const;
    [[nodiscard]] double horizontalOffset() const;
    void setHorizontalOffset(double x);

    void updateRanges();
    // Measures the lines in view; the ranges grow when they reach further than known.
    void measureView();
    // Scrolls so that `pos` is in view.
    void ensureVisible(editor::TextPos pos);

    [[nodiscard]] QRect caretRect(editor::TextPos pos) const;
    [[nodiscard]] editor::TextPos positionAt(QPoint point) const;

private:
    [[nodiscard]] double contentWidth() const;
    void growContentWidth(double x);

    QAbstractScrollArea& m_area;
    const editor::EditSession& m_session;
    GlyphCache* m_glyphs;
    // The widest line measured, or reached by the caret, since the text was replaced.
    editor::ContentWidth m_width;
    int m_horizontalScale = 1;
};

} // namespace dirpad::front_qt
