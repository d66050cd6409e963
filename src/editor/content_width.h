// How wide the memo's content is, which the horizontal scroll bar spans: the lines not laid out
// yet taken at the font's average width, and the widest line that was measured (drawn, or reached
// by the caret) since the text was loaded. What was measured only grows until the next load or
// font, so that the scroll range never shrinks under the user while the text stays.
#pragma once

#include "editor/edit_session.h"

namespace dirpad::editor {

class ContentWidth {
public:
    // A new text or a new font: what was measured is forgotten.
    void restart() { m_measured = 0; }
    // A line was measured up to `x`, a position in the line (not in the view): true when that is
    // wider than known, and the scroll range is then due for an update.
    bool measured(double x);
    [[nodiscard]] double widestMeasured() const { return m_measured; }
    // The width to scroll over for `session`'s text with `averageWidth` per byte not measured;
    // it holds room for the caret after the last character.
    [[nodiscard]] double total(const EditSession& session, double averageWidth) const;

private:
    double m_measured = 0;
};

} // namespace dirpad::editor
