// Where the characters of one line of the memo stand, measured from the line's start. A short
// line (up to 64 KiB) places each character after the advances of those before it, with tab
// stops; a long line gives every byte a cell of the same pitch, so that a position's x is a
// multiplication and the end of a 100 MB line costs no more than its start. Only the part of a
// line that is asked for is decoded.
#pragma once

#include "controls/glyph_cache.h"
#include "editor/text_chars.h"
#include "editor/text_store.h"

#include <cstdint>
#include <vector>

namespace dirpad::controls {

constexpr editor::TextPos kShortLineLimit = editor::TextPos {64} * 1024;

enum class CharLook { Glyph, Tab, Control, BadByte };

struct PlacedChar {
    editor::DecodedChar c;
    double x = 0; // left edge
    double width = 0; // the room it takes: its advance, or its cells in a long line
    CharLook look = CharLook::Glyph;
};

// A line's text, its break not counted.
struct LineSpan {
    std::uint64_t line = 0;
    editor::TextPos start = 0;
    editor::TextPos end = 0;
    [[nodiscard]] bool isLong() const { return end - start > kShortLineLimit; }
};

// The characters that reach into [left, right) and how far the walk went: `reached` is the
// x where the last character placed ends, and `atEnd` says whether that is the line's end.
struct VisibleChars {
    std::vector<PlacedChar> chars;
    double reached = 0;
    bool atEnd = false;
};

[[nodiscard]] CharLook lookOf(const editor::DecodedChar& c);

class MemoLayout {
public:
    MemoLayout(const editor::TextStore& store, const editor::TextChars& chars, GlyphCache& glyphs)
        : m_store(store)
        , m_chars(chars)
        , m_glyphs(glyphs)
    {
    }

    [[nodiscard]] LineSpan span(std::uint64_t line) const;
    [[nodiscard]] LineSpan spanAt(editor::TextPos pos) const { return span(m_store.lineOf(pos)); }
    // The x of the caret standing at `pos` (a character boundary within the span).
    [[nodiscard]] double xOf(const LineSpan& span, editor::TextPos pos) const;
    // The character boundary nearest to `x`: left of a character's middle is before it.
    [[nodiscard]] editor::TextPos positionAt(const LineSpan& span, double x) const;
    [[nodiscard]] VisibleChars visible(const LineSpan& span, double left, double right) const;
    // The boundary at or before `pos`, never between the CR and the LF of a line break.
    [[nodiscard]] editor::TextPos boundary(editor::TextPos pos) const;

private:
    [[nodiscard]] double widthOf(const editor::DecodedChar& c, CharLook look, double x) const;
    // Walks a short line's characters from its start until `visit` returns false.
    template <class Visit> void walkShort(const LineSpan& span, Visit&& visit) const;
    [[nodiscard]] PlacedChar placeLong(const LineSpan& span, const editor::DecodedChar& c) const;

    const editor::TextStore& m_store;
    const editor::TextChars& m_chars;
    GlyphCache& m_glyphs;
};

} // namespace dirpad::controls
