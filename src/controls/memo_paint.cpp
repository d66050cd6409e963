// TMemo's painting: the visible rows only, each glyph placed at the x that the caret and hit
// testing use, marks for control characters and undecodable bytes, the selection, the caret
// and the text an input method is composing.
#include "controls/glyph_cache.h"
#include "controls/memo.h"
#include "controls/memo_layout.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

using dirpad::controls::GlyphCache;
using dirpad::controls::MemoGlyph;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

namespace {

// Two upper-case digits of the low byte, zero-padded: 10 gives 0A. Higher bits are dropped.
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
    // Draws what is still pending, so the painter has to outlive the builder.
    ~GlyphRunBuilder() { flush(); }
    GlyphRunBuilder(const GlyphRunBuilder&) = delete;
    GlyphRunBuilder& operator=(const GlyphRunBuilder&) = delete;

    void add(int font, quint32 index, double x, const QColor& color)
    {
        // The pending glyphs must go out before the two fields below are overwritten, since
        // flush() draws with them. On the first add the font differs from -1, but there is nothing
        // to draw yet.
        if (font != m_font || color != m_color)
            flush();
        m_font = font;
        m_color = color;
        m_indexes.append(index);
        m_positions.append(QPointF(x, 0));
    }

    void flush()
    {
        // Besides saving a draw, this keeps rawFont() from being asked for font -1 before the
        // first add.
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_glyphs.rawFont(m_font));
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        m_painter.setPen(m_color);
        m_painter.drawGlyphRun(m_baseline, run);
        // Emptied so that a later flush, the destructor's included, does not draw the same glyphs
        // twice.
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

} // namespace

// Text goes first, then the caret or the composed text over it, as both cover what lies beneath.
void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = m_glyphs->lineHeight();
    const std::uint64_t first = firstVisibleLine();
    const std::uint64_t lines = m_store.lineCount();
    const bool focused = hasFocus();
    // An empty range stands for no selection, so paintLine needs no knowledge of focus or of
    // m_hideSelection.
    const TextRange shown = (focused || !m_hideSelection) ? selection() : TextRange {};
    // One row more than fits whole, for the line cut off at the bottom: 100 pixels at 16 a line
    // give 6 + 1 rows, the last starting at 96.
    const int rows = viewport()->height() / height + 1;
    for (int row = 0; row < rows && first + std::uint64_t(row) < lines; ++row)
        paintLine(painter, first + std::uint64_t(row), row * height, shown);

    if (!focused)
        return;
    const QRect caret = caretRect(m_caret);
    if (!m_preedit.isEmpty()) {
        // The composed text stands at the caret, underlined, over what follows it.
        QFont underlined = font();
        underlined.setUnderline(true);
        const QFontMetricsF metrics(underlined);
        // The box is one pixel wider than the text, and the bar that stands for the caret goes at
        // its right edge; the ordinary caret is then skipped.
        const QRectF box(caret.x(), caret.y(), metrics.horizontalAdvance(m_preedit) + 1, height);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setFont(underlined);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(box.x(), caret.y() + m_glyphs->ascent()), m_preedit);
        painter.fillRect(
            QRectF(box.right(), caret.y(), 1, height), palette().color(QPalette::Text));
        return;
    }
    painter.fillRect(caret, palette().color(QPalette::Text));
}

// Works in two coordinate systems: the layout's x counts from the line's start, and `offset` is
// taken off only when drawing. Backgrounds must be filled before the characters, or they would
// cover them.
void TMemo::paintLine(QPainter& painter, std::uint64_t line, int top, TextRange selected)
{
    const dirpad::controls::MemoLayout lay = layout();
    const dirpad::controls::LineSpan span = lay.span(line);
    const double offset = horizontalOffset();
    const double width = viewport()->width();
    // Asks for just the window on screen: scrolled by 100 in a viewport 300 wide, that is the
    // characters reaching into [100, 400).
    const dirpad::controls::VisibleChars visible = lay.visible(span, offset, offset + width);
    if (visible.reached > m_measuredWidth) {
        // The scroll range may grow only after painting.
        m_measuredWidth = visible.reached;
        // Several lines of one paint may each raise the measured width; the flag lets only the
        // first of them queue an update.
        if (!m_scrollBarsPending) {
            m_scrollBarsPending = true;
            // Queued, the call runs from the event loop once this paint has returned, and it is
            // dropped if the memo is destroyed before that.
            QMetaObject::invokeMethod(
                this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
        }
    }

    const QPalette& colours = palette();
    const int height = m_glyphs->lineHeight();
    // Half-open: the character at `to` is not selected, so an empty range selects nothing.
    const auto isSelected = [&](TextPos pos) { return pos >= selected.from && pos < selected.to; };

    // The selection's background, in one rectangle per run of selected characters.
    if (selected.from < selected.to && selected.from <= span.end && selected.to > span.start) {
        // A negative start means that no run is open. Both ends are kept in the line's coordinates
        // until they are filled.
        double runStart = -1;
        double runEnd = -1;
        // Closes the open run and resets both ends. With no run open they are equal, so calling it
        // again draws nothing.
        const auto fill = [&] {
            if (runStart < runEnd)
                painter.fillRect(QRectF(runStart - offset, top, runEnd - runStart, height),
                    colours.color(QPalette::Highlight));
            runStart = runEnd = -1;
        };
        for (const dirpad::controls::PlacedChar& p : visible.chars) {
            if (!isSelected(p.c.pos)) {
                fill();
                continue;
            }
            if (runStart < 0)
                runStart = p.x;
            runEnd = p.x + p.width;
        }
        // A selected line break shows as a selected space after the line's last character.
        if (visible.atEnd && selected.to > span.end && selected.from <= span.end) {
            // No character has opened a run when the line is empty or the selection starts right
            // at its end; the space then begins where the text ends. Otherwise the open run is
            // just lengthened.
            if (runStart < 0)
                runStart = visible.reached;
            runEnd = visible.reached + m_glyphs->averageWidth();
        }
        fill();
    }

    const QColor text = colours.color(QPalette::Text);
    const QColor highlighted = colours.color(QPalette::HighlightedText);
    // Glyph positions have y 0, so this point puts the whole line on its baseline; the x values
    // passed to add() already have the scroll offset taken off.
    GlyphRunBuilder runs(painter, *m_glyphs, QPointF(0, top + m_glyphs->ascent()));
    for (const dirpad::controls::PlacedChar& p : visible.chars) {
        const bool inSelection = isSelected(p.c.pos);
        const QColor& colour = inSelection ? highlighted : text;
        const double x = p.x - offset;
        switch (p.look) {
        case dirpad::controls::CharLook::Glyph: {
            const MemoGlyph& glyph = m_glyphs->glyph(p.c.code);
            // A negative font means that there is no glyph index to batch, and the character is
            // drawn as ordinary text with the memo's font.
            if (glyph.font >= 0) {
                runs.add(glyph.font, glyph.index, x, colour);
            } else {
                // Earlier glyphs are drawn first, which keeps the drawing in text order where
                // neighbours overlap.
                runs.flush();
                painter.setFont(font());
                painter.setPen(colour);
                const char32_t code = p.c.code;
                painter.drawText(QPointF(x, top + m_glyphs->ascent()), QString::fromUcs4(&code, 1));
            }
            break;
        }
        // A tab leaves no ink; its width has already counted in the selection's background.
        case dirpad::controls::CharLook::Tab:
            break;
        case dirpad::controls::CharLook::Control:
        case dirpad::controls::CharLook::BadByte: {
            runs.flush();
            const bool bad = p.look == dirpad::controls::CharLook::BadByte;
            // For a bad byte the digits come from the stored byte itself, for a control character
            // from its decoded code.
            const unsigned value = bad ? static_cast<unsigned char>(m_store.byteAt(p.c.pos))
                                       : static_cast<unsigned>(p.c.code);
            // One pixel is left free on each side, but the box stays at least 2 wide: a width of 8
            // gives 6, a width of 3 gives 2 instead of 1.
            const QRectF box(x + 1, top + 1, std::max(2.0, p.width - 2), height - 2);
            painter.setFont(m_glyphs->markFont());
            if (bad) {
                // An undecodable byte is a filled box, a control character an outlined one.
                painter.fillRect(box, colour);
                // The box has just been filled with the character's colour, so the digits take the
                // colour of the background around it to stay readable.
                painter.setPen(inSelection ? colours.color(QPalette::Highlight)
                                           : colours.color(QPalette::Base));
            } else {
                painter.setPen(colour);
                // A one-pixel outline is drawn one pixel beyond the rectangle's width and height;
                // shrinking it keeps the outline inside the box.
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            painter.drawText(box, Qt::AlignCenter, hexOf(value));
            break;
        }
        }
    }
    runs.flush();

    // A line that ends in a lone LF shows it, as the loaded text never has one.
    if (visible.atEnd && span.end < m_store.size() && m_store.byteAt(span.end) == '\n') {
        // The break lies outside the span, so the loop above did not draw it; its mark starts just
        // after the last character. The size test in the condition comes first because a last line
        // without a break has no byte at span.end.
        const QRectF box(
            visible.reached - offset + 1, top + 1, m_glyphs->markWidth() - 2, height - 2);
        painter.setFont(m_glyphs->markFont());
        painter.setPen(text);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, hexOf('\n'));
    }
}
