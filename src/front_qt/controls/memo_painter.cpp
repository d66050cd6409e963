/*
 * Paints the memo's visible text and, separately, its caret. The editor first plans the rows for
 * the viewport, with each item's place, kind and selection; each row is then painted as selection
 * background, glyphs and marks. Neighbouring glyphs are gathered into runs to save draw calls, and
 * whatever cannot join a run forces the pending one out first, so items are drawn in the plan's
 * order.
 */
#include "controls/memo_painter.h"

#include "controls/glyph_cache.h"
#include "editor/memo_paint_plan.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dirpad::front_qt {

namespace {

// Two uppercase digits of the low byte: 10 gives "0A", and higher bits are cut off.
QString hexOf(unsigned value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Consecutive glyphs of one font and one colour, drawn as one run at positions of our own.
class GlyphRunBuilder {
public:
    GlyphRunBuilder(QPainter& painter, const GlyphCache& glyphs, QPointF baseline)
        : m_painter(painter)
        , m_glyphs(glyphs)
        , m_baseline(baseline)
    {
    }
    // Draws the last run, which no later change of font or colour would push out. The painter and
    // the glyph cache must therefore outlive the builder.
    ~GlyphRunBuilder() { flush(); }
    GlyphRunBuilder(const GlyphRunBuilder&) = delete;
    GlyphRunBuilder& operator=(const GlyphRunBuilder&) = delete;

    void add(int font, quint32 index, double x, const QColor& color)
    {
        // The pending glyphs belong to the old font and colour, so they are drawn before either
        // field changes. On the first call the lists are empty and flush does nothing.
        if (font != m_font || color != m_color)
            flush();
        m_font = font;
        m_color = color;
        m_indexes.append(index);
        // Relative to the baseline point given to the constructor, hence the zero height.
        m_positions.append(QPointF(x, 0));
    }

    void flush()
    {
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_glyphs.rawFont(m_font));
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        m_painter.setPen(m_color);
        m_painter.drawGlyphRun(m_baseline, run);
        m_indexes.clear();
        m_positions.clear();
    }

private:
    QPainter& m_painter;
    const GlyphCache& m_glyphs;
    QPointF m_baseline;
    int m_font = -1;
    QColor m_color;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

// A control character or a lone LF (an outlined box) or an undecodable byte (a filled one),
// with its value.
void paintMark(QPainter& painter, const MemoPaintState& state, const editor::PaintItem& item,
    int top, const QColor& colour)
{
    const int height = state.glyphs.lineHeight();
    // Leaves one pixel free on each side: an item 10 wide at x 20 gets a box from 21 to 29. A very
    // narrow item still gets a box 2 wide.
    const QRectF box(item.x + 1, top + 1, std::max(2.0, item.width - 2), height - 2);
    painter.setFont(state.glyphs.markFont());
    if (item.kind == editor::PaintItem::Kind::BadByte) {
        painter.fillRect(box, colour);
        // The digits take the colour of the background behind the box, so they stand out against
        // the fill whether selected or not.
        painter.setPen(state.palette.color(item.selected ? QPalette::Highlight : QPalette::Base));
    } else {
        painter.setPen(colour);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, so both are reduced by one.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter.drawText(box, Qt::AlignCenter, hexOf(static_cast<unsigned>(item.value)));
}

void paintRow(QPainter& painter, const MemoPaintState& state, const editor::PaintRow& row)
{
    GlyphCache& glyphs = state.glyphs;
    const int height = glyphs.lineHeight();
    // Backgrounds go first, since they would cover any text already drawn.
    for (const editor::SelectionRun& run : row.selection)
        painter.fillRect(
            QRectF(run.x, row.top, run.width, height), state.palette.color(QPalette::Highlight));

    const QColor text = state.palette.color(QPalette::Text);
    const QColor highlighted = state.palette.color(QPalette::HighlightedText);
    const double baseline = row.top + glyphs.ascent();
    GlyphRunBuilder runs(painter, glyphs, QPointF(0, baseline));
    for (const editor::PaintItem& item : row.items) {
        const QColor& colour = item.selected ? highlighted : text;
        if (item.kind != editor::PaintItem::Kind::Glyph) {
            runs.flush();
            paintMark(painter, state, item, row.top, colour);
            continue;
        }
        const MemoGlyph& glyph = glyphs.glyph(item.value);
        // A negative font means the cache has no glyph to put in a run; the character is then
        // drawn as a string, which leaves the choice of a font to Qt.
        if (glyph.font >= 0) {
            runs.add(glyph.font, glyph.index, item.x, colour);
            continue;
        }
        runs.flush();
        painter.setFont(glyphs.font());
        painter.setPen(colour);
        const char32_t code = item.value;
        painter.drawText(QPointF(item.x, baseline), QString::fromUcs4(&code, 1));
    }
}

} // namespace

void paintMemoText(QPainter& painter, const MemoPaintState& state)
{
    const editor::Viewport view {state.firstLine, state.offset, static_cast<int>(state.width),
        state.height, state.glyphs.lineHeight()};
    const editor::PaintPlan plan = editor::planPaint(state.session, view, state.selection,
        state.glyphs.averageWidth(), state.glyphs.markWidth());
    for (const editor::PaintRow& row : plan.rows)
        paintRow(painter, state, row);
}

void paintMemoCaret(QPainter& painter, const MemoPaintState& state, QRect caret, const QFont& font,
    const QString& preedit)
{
    const int height = state.glyphs.lineHeight();
    if (!preedit.isEmpty()) {
        // The composed text stands at the caret, underlined, over what follows it.
        QFont underlined = font;
        underlined.setUnderline(true);
        const QFontMetricsF metrics(underlined);
        const QRectF box(caret.x(), caret.y(), metrics.horizontalAdvance(preedit) + 1, height);
        painter.fillRect(box, state.palette.color(QPalette::Base));
        painter.setFont(underlined);
        painter.setPen(state.palette.color(QPalette::Text));
        painter.drawText(QPointF(box.x(), caret.y() + state.glyphs.ascent()), preedit);
        // QRectF::right() is x plus width, so the bar stands just past the box: with the caret at
        // 100 and text 30 wide, the box ends at 131 and the bar covers 131 to 132. It replaces the
        // ordinary caret while text is being composed.
        painter.fillRect(
            QRectF(box.right(), caret.y(), 1, height), state.palette.color(QPalette::Text));
        return;
    }
    painter.fillRect(caret, state.palette.color(QPalette::Text));
}

} // namespace dirpad::front_qt
