/*
 * Draws the memo's text and its caret from a state that the caller fills in, keeping nothing
 * between calls. paintMemoText goes down the visible rows and has each line laid out, its
 * selection filled, its glyphs drawn in batches and its marks added. The furthest x reached is
 * handed back, so that acting on a wider line is left to the caller. paintMemoCaret is a separate
 * step that has to come after the text, since it paints over it.
 */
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

// The mask keeps the result at two digits whatever the code: 0x1F gives 1F and 0x85 gives 85.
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
    // Glyphs added after the last explicit flush are drawn here, while the painter must still be
    // active.
    ~GlyphRunBuilder() { flush(); }
    GlyphRunBuilder(const GlyphRunBuilder&) = delete;
    GlyphRunBuilder& operator=(const GlyphRunBuilder&) = delete;

    void add(int font, quint32 index, double x, const QColor& color)
    {
        // Batches end where font or colour changes: with "ab" plain and "c" selected, adding c
        // first draws a and b together, then starts a new batch.
        if (font != m_font || color != m_color)
            flush();
        m_font = font;
        m_color = color;
        m_indexes.append(index);
        // Only x varies, as the baseline given to the constructor supplies the height.
        m_positions.append(QPointF(x, 0));
    }

    void flush()
    {
        // Callers may flush at any time, also twice in a row or before the first add, when m_font
        // is still -1.
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_glyphs.rawFont(m_font));
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        // The pen is set for each batch, so pens that callers set between batches do not affect
        // the glyphs.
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

// Paints one line at `top`; answers how far right it was measured.
double paintLine(QPainter& painter, const MemoPaintState& state, std::uint64_t line, int top)
{
    const editor::MemoLayout lay = state.session.layout();
    const editor::LineSpan span = lay.span(line);
    const double offset = state.offset;
    // The characters come back with x measured from the line's start, so each drawing step below
    // subtracts `offset`. A character cut by the left edge gets a negative x and is clipped.
    const editor::VisibleChars visible = lay.visible(span, offset, offset + state.width);
    const TextRange selected = state.selection;
    GlyphCache& glyphs = state.glyphs;
    const QPalette& colours = state.palette;
    const int height = glyphs.lineHeight();
    // `from` is included and `to` is not: a range of 3 to 5 selects the characters at 3 and 4.
    const auto isSelected = [&](TextPos pos) { return pos >= selected.from && pos < selected.to; };

    // The selection's background, in one rectangle per run of selected characters.
    if (selected.from < selected.to && selected.from <= span.end && selected.to > span.start) {
        double runStart = -1;
        double runEnd = -1;
        // Ends the current run, if there is one. It is called at each unselected character and
        // once more after the loop, for a run that lasts to the end.
        const auto fill = [&] {
            if (runStart < runEnd)
                painter.fillRect(QRectF(runStart - offset, top, runEnd - runStart, height),
                    colours.color(QPalette::Highlight));
            runStart = runEnd = -1;
        };
        for (const editor::PlacedChar& p : visible.chars) {
            if (!isSelected(p.c.pos)) {
                fill();
                continue;
            }
            if (runStart < 0)
                runStart = p.x;
            // The run grows to the character's right edge, so tabs and marks are covered over
            // their full width.
            runEnd = p.x + p.width;
        }
        // A selected line break shows as a selected space after the line's last character.
        if (visible.atEnd && selected.to > span.end && selected.from <= span.end) {
            // With the text ending at 5 and a selection of 5 to 7, no character is selected but
            // the break is: the run starts at the end of the text.
            if (runStart < 0)
                runStart = visible.reached;
            runEnd = visible.reached + glyphs.averageWidth();
        }
        fill();
    }

    const QColor text = colours.color(QPalette::Text);
    const QColor highlighted = colours.color(QPalette::HighlightedText);
    GlyphRunBuilder runs(painter, glyphs, QPointF(0, top + glyphs.ascent()));
    for (const editor::PlacedChar& p : visible.chars) {
        const bool inSelection = isSelected(p.c.pos);
        const QColor& colour = inSelection ? highlighted : text;
        const double x = p.x - offset;
        switch (p.look) {
        case editor::CharLook::Glyph: {
            const MemoGlyph& glyph = glyphs.glyph(p.c.code);
            // Glyphs with a font are only collected here and reach the painter at the next flush;
            // the others are drawn at once, as text.
            if (glyph.font >= 0) {
                runs.add(glyph.font, glyph.index, x, colour);
            } else {
                runs.flush();
                painter.setFont(glyphs.font());
                painter.setPen(colour);
                const char32_t code = p.c.code;
                painter.drawText(QPointF(x, top + glyphs.ascent()), QString::fromUcs4(&code, 1));
            }
            break;
        }
        case editor::CharLook::Tab:
            break;
        case editor::CharLook::Control:
        case editor::CharLook::BadByte: {
            // Pending glyphs go out before the mark, so that what is drawn follows the order of
            // the text.
            runs.flush();
            const bool bad = p.look == editor::CharLook::BadByte;
            // The cast to unsigned char keeps a byte such as 0xE9 at 233 where char is signed.
            const unsigned value = bad ? static_cast<unsigned char>(state.session.byteAt(p.c.pos))
                                       : static_cast<unsigned>(p.c.code);
            // Inset by a pixel on each side so that neighbouring marks do not touch; the minimum
            // keeps a narrow character from giving an empty or negative box.
            const QRectF box(x + 1, top + 1, std::max(2.0, p.width - 2), height - 2);
            painter.setFont(glyphs.markFont());
            if (bad) {
                // An undecodable byte is a filled box, a control character an outlined one.
                painter.fillRect(box, colour);
                // Digits in the box's own colour would vanish, so they take the background's: the
                // highlight inside a selection, the base colour elsewhere.
                painter.setPen(inSelection ? colours.color(QPalette::Highlight)
                                           : colours.color(QPalette::Base));
            } else {
                painter.setPen(colour);
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            painter.drawText(box, Qt::AlignCenter, hexOf(value));
            break;
        }
        }
    }
    // The last batch is drawn here and not left to the destructor, which would run after the mark
    // below.
    runs.flush();

    // A line that ends in a lone LF shows it, as the loaded text never has one.
    if (visible.atEnd && span.end < state.session.size()
        && state.session.byteAt(span.end) == '\n') {
        // Placed from `reached`, which is the line's end only because atEnd was tested. After a CR
        // LF break no mark appears, since the byte at the end of the text is then the CR.
        const QRectF box(visible.reached - offset + 1, top + 1, glyphs.markWidth() - 2, height - 2);
        painter.setFont(glyphs.markFont());
        painter.setPen(text);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, hexOf('\n'));
    }
    // In the line's coordinates, scroll offset included, so results from different scroll
    // positions can be compared.
    return visible.reached;
}

} // namespace

double paintMemoText(QPainter& painter, const MemoPaintState& state)
{
    const int height = state.glyphs.lineHeight();
    const std::uint64_t lines = state.session.lineCount();
    // The division rounds down, so one row is added for a partly visible line. The line height
    // must not be zero.
    const int rows = state.height / height + 1;
    double reached = 0;
    for (int row = 0; row < rows && state.firstLine + std::uint64_t(row) < lines; ++row) {
        // Only painted lines count towards the maximum, so a longer line further down shows up
        // once it is scrolled into view. With no line to paint the answer is 0.
        reached = std::max(
            reached, paintLine(painter, state, state.firstLine + std::uint64_t(row), row * height));
    }
    return reached;
}

// Draws either the composed text with its own bar or the plain caret, not both. Whether a caret is
// due at all is for the caller to decide.
void paintMemoCaret(QPainter& painter, const MemoPaintState& state, QRect caret, const QFont& font,
    const QString& preedit)
{
    const int height = state.glyphs.lineHeight();
    if (!preedit.isEmpty()) {
        // The composed text stands at the caret, underlined, over what follows it.
        QFont underlined = font;
        underlined.setUnderline(true);
        const QFontMetricsF metrics(underlined);
        // Measured with the underlined font that draws it; text 40 wide at x 10 gives a box from
        // 10 to 51, and the bar stands at 51.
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
