// The memo's view onto its text, without a window: how many rows show, how far it may scroll, how
// it follows the caret, where the caret stands on the screen, which position a point hits, and
// what a turn of the wheel scrolls. Each front end keeps the view's state where its toolkit wants
// it and asks these for every decision.
#pragma once

#include "editor/edit_session.h"
#include "editor/memo_layout.h"
#include "editor/text_store.h"

#include <cstdint>

namespace dirpad::editor {

// What is in view: the first line shown, how far the text is scrolled sideways (pixels), the text
// area's size and the height of a line.
struct Viewport {
    std::uint64_t firstLine = 0;
    double offset = 0;
    int width = 0;
    int height = 0;
    int lineHeight = 1;
};

// The whole rows that show; at least one.
[[nodiscard]] int visibleRows(int height, int lineHeight);
// The first line that shows the last line at the bottom; 0 for a text that fits.
[[nodiscard]] std::uint64_t lastFirstLine(std::uint64_t lines, int rows);
// The factor by which a scroll bar counts a range of `pixels`: 1, or the whole factor that keeps
// the range within an int with room to spare.
[[nodiscard]] int scrollScale(double pixels);

// The view that shows `pos`: a line above or below comes just into view; a caret that leaves the
// view sideways brings a third of a view of text with it. `x` is the position's place in its line.
struct ViewTarget {
    std::uint64_t firstLine = 0;
    double offset = 0;
};
[[nodiscard]] ViewTarget keepInView(const Viewport& view, std::uint64_t line, double x);

// The caret's box on the screen for a position on `line` at `x` in its line.
struct CaretBox {
    int left = 0;
    int top = 0;
    int height = 0;
};
[[nodiscard]] CaretBox caretBox(const Viewport& view, std::uint64_t line, double x);

// The position that the point (x, y) of the text area hits: rows above or below the text reach the
// first or last line, and a point left of the text the line's start.
[[nodiscard]] TextPos hitTest(
    const MemoLayout& layout, std::uint64_t lines, const Viewport& view, double x, double y);

// The rows that `view` shows, from its first line: as many as its height holds (one at least, a
// last part row among them), and no line past the text's last.
[[nodiscard]] int rowsInView(const EditSession& session, const Viewport& view);

// How far right the lines in view reach, a position in the lines (the offset in it): what the
// content width learns whenever the view or the text changes, so that painting measures nothing.
[[nodiscard]] double widestInView(const EditSession& session, const Viewport& view);

// A turn of the wheel, in 120ths of a notch, positive away from the user (up, or left when it is
// turned sideways); Shift turns it sideways. Three lines a notch, and a finer wheel moves at least
// one: `steps` is the lines to scroll, negative towards the text's start; sideways, each step is
// `kSidewaysStepWidths` average character widths.
struct WheelStep {
    std::int64_t steps = 0;
    bool sideways = false;
};
inline constexpr int kWheelLines = 3;
inline constexpr int kSidewaysStepWidths = 2;
[[nodiscard]] WheelStep wheelStep(int horizontal, int vertical, bool shift);

} // namespace dirpad::editor
