// The memo's measure of its font: line height, tab stops, the marks that stand for control
// characters and undecodable bytes, and for each code point its advance and glyph, measured once.
// The advance comes from the font with its fallback, so a Chinese character drawn from a fallback
// font has that font's width and glyph.
#pragma once

#include "editor/text_metrics.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <vector>

namespace dirpad::front_qt {

// How one character is drawn: glyph `index` of raw font `font`, or as a text of its own when
// the character needs more than one glyph (font is then -1).
struct MemoGlyph {
    qreal advance = 0;
    int font = -1;
    quint32 index = 0;
};

class GlyphCache : public editor::TextMetrics {
public:
    explicit GlyphCache(const QFont& font);

    [[nodiscard]] double advance(char32_t code) override { return glyph(code).advance; }
    [[nodiscard]] double linePitch() const override { return m_lineHeight; }

    [[nodiscard]] const QFont& font() const { return m_font; }
    [[nodiscard]] int lineHeight() const { return m_lineHeight; }
    [[nodiscard]] int ascent() const { return m_ascent; }
    [[nodiscard]] qreal averageWidth() const { return m_average; }
    [[nodiscard]] double tabWidth() const override { return 8 * m_average; }
    // The width of the box that marks a control character or an undecodable byte.
    [[nodiscard]] double markWidth() const override;
    [[nodiscard]] const QFont& markFont() const;

    const MemoGlyph& glyph(char32_t code);
    [[nodiscard]] const QRawFont& rawFont(int index) const
    {
        return m_rawFonts[static_cast<std::size_t>(index)];
    }

private:
    [[nodiscard]] MemoGlyph measure(char32_t code);
    [[nodiscard]] int rawFontIndex(const QRawFont& font);
    void measureMarks() const;

    QFont m_font;
    int m_lineHeight = 0;
    int m_ascent = 0;
    qreal m_average = 0;
    // Only control characters and undecodable bytes need these, and a window opens
    // without any, so they are measured on first use: the marks' smaller type is a font of its
    // own to load. Zero until measured.
    mutable QFont m_markFont;
    mutable qreal m_markWidth = 0;
    QHash<char32_t, MemoGlyph> m_glyphs;
    std::vector<QRawFont> m_rawFonts;
};

} // namespace dirpad::front_qt
