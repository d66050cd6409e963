#include "controls/glyph_cache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace dirpad::front_qt {

GlyphCache::GlyphCache(const QFont& font)
    : m_font(font)
{
    const QFontMetrics metrics(font);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_average = std::max(1, metrics.averageCharWidth());
}

double GlyphCache::markWidth() const
{
    measureMarks();
    return m_markWidth;
}

const QFont& GlyphCache::markFont() const
{
    measureMarks();
    return m_markFont;
}

// Marks show two hexadecimal digits in a smaller type, so that they fit the line's height.
void GlyphCache::measureMarks() const
{
    if (m_markWidth != 0)
        return;
    QFont font = m_font;
    if (m_font.pixelSize() > 0)
        font.setPixelSize(std::max(6, m_font.pixelSize() * 2 / 3));
    else
        font.setPointSizeF(std::max<qreal>(5, m_font.pointSizeF() * 2 / 3));
    const QFontMetricsF mark(font);
    qreal digits = 0;
    for (const char* pair : {"00", "7F", "88", "DD", "FF", "WW"})
        digits = std::max(digits, mark.horizontalAdvance(QLatin1String(pair)));
    m_markFont = font;
    m_markWidth = std::ceil(digits) + 4;
}

const MemoGlyph& GlyphCache::glyph(char32_t code)
{
    auto it = m_glyphs.find(code);
    if (it == m_glyphs.end())
        it = m_glyphs.insert(code, measure(code));
    return *it;
}

MemoGlyph GlyphCache::measure(char32_t code)
{
    const QString text = QString::fromUcs4(&code, 1);
    // One layout of the character alone gives its advance and tells which font of the fallback
    // list draws it and with which glyph; painting then places that glyph itself, so nothing
    // moves it. A QFontMetricsF measure besides would shape the character a second time, at
    // several times the cost of the layout.
    QTextLayout layout(text, m_font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    MemoGlyph glyph;
    // A soft hyphen takes no room within a line; alone in a layout it ends the line, and a line
    // that ends in one shows a hyphen.
    glyph.advance = code == U'\u00AD' ? 0 : line.horizontalAdvance();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1) {
        glyph.font = rawFontIndex(runs.front().rawFont());
        glyph.index = runs.front().glyphIndexes().front();
    }
    return glyph;
}

int GlyphCache::rawFontIndex(const QRawFont& font)
{
    for (std::size_t i = 0; i < m_rawFonts.size(); ++i) {
        if (m_rawFonts[i] == font)
            return static_cast<int>(i);
    }
    m_rawFonts.push_back(font);
    return static_cast<int>(m_rawFonts.size() - 1);
}

} // namespace dirpad::front_qt
