#include "controls/memo_painter.h"

#include "controls/glyph_cache.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dirpad::controls {

namespace {

using editor::TextPos;
using editor::TextRange;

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
    ~GlyphRunBuilder() { flush(); }
    GlyphRunBuilder(const GlyphRunBuilder&) = delete;
    GlyphRunBuilder& operator=(const GlyphRunBuilder&) = delete;

    void add(int font, quint32 index, double x, const QColor& color)
    {
        if (font != m_font || color != m_color)
            flush();
        m_font = font;
        m_color = color;
        m_indexes.append(index);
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

// One painted line: where it stands and what of it shows.
struct PaintedLine {
    const MemoPaintState& state;
    editor::LineSpan span;
    editor::VisibleChars visible;
    int top = 0;

    [[nodiscard]] bool selected(TextPos pos) const
    {
        return pos >= state.selection.from && pos < state.selection.to;
    }
};

// The selection's background, in one rectangle per run of selected characters.
void paintSelection(QPainter& painter, const PaintedLine& line)
{
    const TextRange selected = line.state.selection;
    const editor::LineSpan& span = line.span;
    if (selected.from >= selected.to || selected.from > span.end || selected.to <= span.start)
        return;
    const double offset = line.state.offset;
    const int height = line.state.glyphs.lineHeight();
    double runStart = -1;
    double runEnd = -1;
    const auto fill = [&] {
        if (runStart < runEnd)
            painter.fillRect(QRectF(runStart - offset, line.top, runEnd - runStart, height),
                line.state.palette.color(QPalette::Highlight));
        runStart = runEnd = -1;
    };
    for (const editor::PlacedChar& p : line.visible.chars) {
        if (!line.selected(p.c.pos)) {
            fill();
            continue;
        }
        if (runStart < 0)
            runStart = p.x;
        runEnd = p.x + p.width;
    }
    // A selected line break shows as a selected space after the line's last character.
    if (line.visible.atEnd && selected.to > span.end && selected.from <= span.end) {
        if (runStart < 0)
            runStart = line.visible.reached;
        runEnd = line.visible.reached + line.state.glyphs.averageWidth();
    }
    fill();
}

// A control character (an outlined box) or an undecodable byte (a filled one), with its value.
void paintMark(
    QPainter& painter, const PaintedLine& line, const editor::PlacedChar& p, const QColor& colour)
{
    const bool bad = p.look == editor::CharLook::BadByte;
    const unsigned value = bad ? static_cast<unsigned char>(line.state.session.byteAt(p.c.pos))
                               : static_cast<unsigned>(p.c.code);
    const int height = line.state.glyphs.lineHeight();
    const QRectF box(
        p.x - line.state.offset + 1, line.top + 1, std::max(2.0, p.width - 2), height - 2);
    painter.setFont(line.state.glyphs.markFont());
    if (bad) {
        painter.fillRect(box, colour);
        const QPalette& colours = line.state.palette;
        painter.setPen(line.selected(p.c.pos) ? colours.color(QPalette::Highlight)
                                              : colours.color(QPalette::Base));
    } else {
        painter.setPen(colour);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter.drawText(box, Qt::AlignCenter, hexOf(value));
}

void paintCharacters(QPainter& painter, const PaintedLine& line)
{
    GlyphCache& glyphs = line.state.glyphs;
    const QColor text = line.state.palette.color(QPalette::Text);
    const QColor highlighted = line.state.palette.color(QPalette::HighlightedText);
    const double baseline = line.top + glyphs.ascent();
    GlyphRunBuilder runs(painter, glyphs, QPointF(0, baseline));
    for (const editor::PlacedChar& p : line.visible.chars) {
        const QColor& colour = line.selected(p.c.pos) ? highlighted : text;
        const double x = p.x - line.state.offset;
        if (p.look == editor::CharLook::Tab)
            continue;
        if (p.look != editor::CharLook::Glyph) {
            runs.flush();
            paintMark(painter, line, p, colour);
            continue;
        }
        const MemoGlyph& glyph = glyphs.glyph(p.c.code);
        if (glyph.font >= 0) {
            runs.add(glyph.font, glyph.index, x, colour);
            continue;
        }
        runs.flush();
        painter.setFont(glyphs.font());
        painter.setPen(colour);
        const char32_t code = p.c.code;
        painter.drawText(QPointF(x, baseline), QString::fromUcs4(&code, 1));
    }
}

// Paints one line at `top`; answers how far right it was measured.
double paintLine(QPainter& painter, const MemoPaintState& state, std::uint64_t line, int top)
{
    const editor::MemoLayout lay = state.session.layout();
    const editor::LineSpan span = lay.span(line);
    const PaintedLine painted {
        state, span, lay.visible(span, state.offset, state.offset + state.width), top};
    paintSelection(painter, painted);
    paintCharacters(painter, painted);

    // A line that ends in a lone LF shows it, as the loaded text never has one.
    const editor::VisibleChars& visible = painted.visible;
    if (visible.atEnd && span.end < state.session.size()
        && state.session.byteAt(span.end) == '\n') {
        const int height = state.glyphs.lineHeight();
        const QRectF box(
            visible.reached - state.offset + 1, top + 1, state.glyphs.markWidth() - 2, height - 2);
        painter.setFont(state.glyphs.markFont());
        painter.setPen(state.palette.color(QPalette::Text));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, hexOf('\n'));
    }
    return visible.reached;
}

} // namespace

double paintMemoText(QPainter& painter, const MemoPaintState& state)
{
    const int height = state.glyphs.lineHeight();
    const std::uint64_t lines = state.session.lineCount();
    const int rows = state.height / height + 1;
    double reached = 0;
    for (int row = 0; row < rows && state.firstLine + std::uint64_t(row) < lines; ++row) {
        reached = std::max(
            reached, paintLine(painter, state, state.firstLine + std::uint64_t(row), row * height));
    }
    return reached;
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
        painter.fillRect(
            QRectF(box.right(), caret.y(), 1, height), state.palette.color(QPalette::Text));
        return;
    }
    painter.fillRect(caret, state.palette.color(QPalette::Text));
}

} // namespace dirpad::controls
