#include "controls/glyph_cache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

GlyphCache::GlyphCache(const QFont& font)
    : m_font(font)
{
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_average = std::max(1, metrics.averageCharWidth());
    for (char c = ' '; c <= '~'; ++c)
        m_pitch = std::max(m_pitch, exact.horizontalAdvance(QLatin1Char(c)));
    m_pitch = std::max<qreal>(m_pitch, 1);

    // Marks show two hexadecimal digits in a smaller type, so that they fit the line's height.
    m_markFont = font;
    if (font.pixelSize() > 0)
        m_markFont.setPixelSize(std::max(6, font.pixelSize() * 2 / 3));
    else
        m_markFont.setPointSizeF(std::max<qreal>(5, font.pointSizeF() * 2 / 3));
    const QFontMetricsF mark(m_markFont);
    qreal digits = 0;
    for (const char* pair : {"00", "7F", "88", "DD", "FF", "WW"})
        digits = std::max(digits, mark.horizontalAdvance(QLatin1String(pair)));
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
