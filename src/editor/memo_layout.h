// Where the characters of one line of the memo stand, measured from the line's start. A short
// line (up to 64 KiB) places each character after the advances of those before it, with tab
// stops; a long line gives every byte a cell of the same pitch, so that a position's x is a
// multiplication and the end of a 100 MB line costs no more than its start. Only the part of a
// line that is asked for is decoded. The widths come from the front end's font through
// TextMetrics, so every front end lays out, hit-tests and moves the caret by the same rules.
#pragma once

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
    double width = 0; // the room it takes: its advance, or its cells in a long line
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
    MemoLayout(const TextStore& store, const TextChars& chars, TextMetrics& metrics)
        : m_store(store)
        , m_chars(chars)
        , m_metrics(metrics)
    {
    }

    [[nodiscard]] LineSpan span(std::uint64_t line) const;
    [[nodiscard]] LineSpan spanAt(TextPos pos) const { return span(m_store.lineOf(pos)); }
    // The x of the caret standing at `pos` (a character boundary within the span).
    [[nodiscard]] double xOf(const LineSpan& span, TextPos pos) const;
    // The character boundary nearest to `x`: left of a character's middle is before it.
    [[nodiscard]] TextPos positionAt(const LineSpan& span, double x) const;
    [[nodiscard]] VisibleChars visible(const LineSpan& span, double left, double right) const;
    // The boundary at or before `pos`, never between the CR and the LF of a line break.
    [[nodiscard]] TextPos boundary(TextPos pos) const;

private:
    [[nodiscard]] double widthOf(const DecodedChar& c, CharLook look, double x) const;
    // Walks a short line's characters from its start until `visit` returns false.
    template <class Visit> void walkShort(const LineSpan& span, Visit&& visit) const;
    [[nodiscard]] PlacedChar placeLong(const LineSpan& span, const DecodedChar& c) const;

    const TextStore& m_store;
    const TextChars& m_chars;
    TextMetrics& m_metrics;
};

} // namespace dirpad::editor
