// What the memo paints, without a window: for each row in view, the selection's runs and the
// characters in order, each a glyph or a mark with the value it shows, all at the x that the caret
// and hit testing use. A front end turns the plan into its toolkit's drawing calls; making the
// plan changes nothing.
#pragma once

#include "editor/edit_session.h"
#include "editor/memo_viewport.h"

#include <cstdint>
#include <vector>

namespace dirpad::editor {

struct PaintItem {
    enum class Kind {
        Glyph, // `value` is the character
        Mark, // an outlined box showing `value`: a control character, or a lone LF
        BadByte, // a filled box showing `value`: a byte that does not decode
    };
    Kind kind = Kind::Glyph;
    double x = 0; // in the view: the scroll offset taken off
    double width = 0;
    char32_t value = 0;
    bool selected = false;
};

// A run of selected characters: its left edge in the view, and its width.
struct SelectionRun {
    double x = 0;
    double width = 0;
};

struct PaintRow {
    int top = 0;
    std::vector<SelectionRun> selection;
    std::vector<PaintItem> items; // tabs leave only room
};

struct PaintPlan {
    std::vector<PaintRow> rows;
};

// The rows that show in `view`, a last part row among them. `selection` is the selection as shown
// (empty while it is hidden); a selected line break shows as a selected space of `averageWidth`.
// A lone LF at a line's end shows as a mark of `markWidth`.
[[nodiscard]] PaintPlan planPaint(const EditSession& session, const Viewport& view,
    TextRange selection, double averageWidth, double markWidth);

} // namespace dirpad::editor
