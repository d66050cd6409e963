// Where the characters of one line of the memo stand, measured from the line's start: each
// character after the advances of those before it, with tab stops. A short line (up to 64 KiB)
// is walked from its start; a long line from the start of the block that holds the place asked
// for, whose x comes from the line's block sums (LineAdvances), so the end of a 100 MB line costs
// no more than its start once its blocks are measured, and both are drawn alike. Only the part
// of a line that is asked for is decoded. The widths come from the front end's font through
// TextMetrics, so every front end lays out, hit-tests and moves the caret by the same rules.
#pragma once

#include "editor/line_advances.h"
#include "editor/text_chars.h"
#include "editor/text_metrics.h"
#include "editor/text_store.h"

#include <cstdint>
#include <vector>

namespace dirpad::editor {

constexpr TextPos kShortLineLimit = TextPos {64} * 1024;

enum class CharLook { Glyph, Tab, Control, BadByte };

struct PlacedChar {
    DecodedChar c;
    double x = 0; // left edge
    double width = 0; // the room it takes: its advance, or up to the tab stop
    CharLook look = CharLook::Glyph;
};

// A line's text, its break not counted.
struct LineSpan {
    std::uint64_t line = 0;
    TextPos start = 0;
    TextPos end = 0;
    [[nodiscard]] bool isLong() const { return end - start > kShortLineLimit; }
};

// The characters that reach into [left, right) and how far the walk went: `reached` is the
// x where the last character placed ends, and `atEnd` says whether that is the line's end.
struct VisibleChars {
    std::vector<PlacedChar> chars;
    double reached = 0;
    bool atEnd = false;
};

// Control characters (C0, DEL and C1, the tab among them) stand for no glyph: in the text they
// show as marks (the tab as room up to its stop), and a key whose text holds one types nothing.
[[nodiscard]] constexpr bool isControlCharacter(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

[[nodiscard]] CharLook lookOf(const DecodedChar& c);

class MemoLayout {
public:
    // The advances keep the block sums of long lines from one layout to the next; they belong
    // to whoever owns the store and hears of its edits.
    MemoLayout(const TextStore& store, const TextChars& chars, TextMetrics& metrics,
        LineAdvances& advances)
        : m_store(store)
        , m_chars(chars)
        , m_metrics(metrics)
        , m_advances(advances)
    {
    }

    [[nodiscard]] LineSpan span(std::uint64_t line) const;
    [[nodiscard]] LineSpan spanAt(TextPos pos) const { return span(m_store.lineOf(pos)); }
    // The x of the caret standing at `pos` (a character boundary within the span).
    [[nodiscard]] double xOf(const LineSpan& span, TextPos pos) const;
    // The character boundary nearest to `x`: left of a character's middle is before it.
    [[nodiscard]] TextPos positionAt(const LineSpan& span, double x) const;
    [[nodiscard]] VisibleChars visible(const LineSpan& span, double left, double right) const;
    // Measures about `bytes` more of a long line's blocks, ahead of the questions that will need
    // them; true while some are left.
    [[nodiscard]] bool measureAhead(const LineSpan& span, TextPos bytes) const;
    // The boundary at or before `pos`, never between the CR and the LF of a line break.
    [[nodiscard]] TextPos boundary(TextPos pos) const;

private:
    [[nodiscard]] double widthOf(const DecodedChar& c, CharLook look, double x) const;
    // Walks the characters of the span from `from` (a boundary standing at `x`) until `visit`
    // returns false; at the end, `visit` gets a character of no bytes at the span's end.
    template <class Visit>
    void walk(const LineSpan& span, TextPos from, double x, Visit&& visit) const;
    // The blocks of a long line, those an edit touched measured again.
    [[nodiscard]] LineBlocks& blocksOf(const LineSpan& span) const;
    // Measures blocks until they hold `pos`, or reach beyond `x`, or the line ends.
    void measureTo(LineBlocks& blocks, const LineSpan& span, TextPos pos) const;
    void measureToX(LineBlocks& blocks, const LineSpan& span, double x) const;
    // Before a long stretch up to `to` is measured: the blocks of its second half are summed on
    // a second thread while this one measures the first, and taken as far as they are ASCII
    // alone and the first half ended where they begin.
    void measureInHalves(LineBlocks& blocks, const LineSpan& span, TextPos to) const;
    [[nodiscard]] LineBlocks::Measured measureBlock(TextPos from, TextPos lineEnd) const;
    [[nodiscard]] const std::array<double, 128>& asciiWidths() const;
    // The block of a long line from which a walk to `x` starts, and the x it starts at.
    [[nodiscard]] std::pair<TextPos, double> walkStartForX(const LineSpan& span, double x) const;

    const TextStore& m_store;
    const TextChars& m_chars;
    TextMetrics& m_metrics;
    LineAdvances& m_advances;
};

} // namespace dirpad::editor
