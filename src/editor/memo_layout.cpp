#include "editor/memo_layout.h"

#include <algorithm>
#include <cmath>

namespace dirpad::editor {

namespace {

// Bytes decoded at a time while walking a short line.
constexpr TextPos kWalkWindow = 4096;

} // namespace

CharLook lookOf(const DecodedChar& c)
{
    if (!c.valid)
        return CharLook::BadByte;
    if (c.code == U'\t')
        return CharLook::Tab;
    if (isControlCharacter(c.code))
        return CharLook::Control;
    return CharLook::Glyph;
}

LineSpan MemoLayout::span(std::uint64_t line) const
{
    return {line, m_store.lineStart(line), m_store.lineEnd(line)};
}

TextPos MemoLayout::boundary(TextPos pos) const
{
    pos = m_chars.boundaryAtOrBefore(m_store, pos);
    if (pos > 0 && pos < m_store.size() && m_store.byteAt(pos) == '\n'
        && m_store.byteAt(pos - 1) == '\r')
        --pos;
    return pos;
}

double MemoLayout::widthOf(const DecodedChar& c, CharLook look, double x) const
{
    switch (look) {
    case CharLook::Glyph:
        return m_metrics.advance(c.code);
    case CharLook::Tab: {
        const double tab = m_metrics.tabWidth();
        return (std::floor(x / tab) + 1) * tab - x;
    }
    case CharLook::Control:
    case CharLook::BadByte:
        return m_metrics.markWidth();
    }
    return 0;
}

template <class Visit> void MemoLayout::walkShort(const LineSpan& span, Visit&& visit) const
{
    double x = 0;
    TextPos pos = span.start;
    while (pos < span.end) {
        const std::vector<DecodedChar> chars
            = m_chars.decode(m_store, pos, std::min(span.end, pos + kWalkWindow));
        if (chars.empty())
            return;
        for (const DecodedChar& c : chars) {
            if (c.pos >= span.end)
                return;
            const CharLook look = lookOf(c);
            const PlacedChar placed {c, x, widthOf(c, look, x), look};
            if (!visit(placed))
                return;
            x += placed.width;
        }
        pos = chars.back().pos + chars.back().bytes;
    }
    visit(PlacedChar {{span.end, 0, 0, false}, x, 0, CharLook::Glyph});
}

PlacedChar MemoLayout::placeLong(const LineSpan& span, const DecodedChar& c) const
{
    const double pitch = m_metrics.longLineCell();
    return {c, static_cast<double>(c.pos - span.start) * pitch, c.bytes * pitch, lookOf(c)};
}

double MemoLayout::xOf(const LineSpan& span, TextPos pos) const
{
    if (span.isLong())
        return static_cast<double>(pos - span.start) * m_metrics.longLineCell();
    double x = 0;
    walkShort(span, [&](const PlacedChar& p) {
        x = p.x;
        return p.c.pos < pos;
    });
    return x;
}

TextPos MemoLayout::positionAt(const LineSpan& span, double x) const
{
    if (x <= 0)
        return span.start;
    if (span.isLong()) {
        const double cells = x / m_metrics.longLineCell();
        const auto cell = static_cast<TextPos>(cells);
        if (cell >= span.end - span.start)
            return span.end;
        const TextPos at = boundary(span.start + cell);
        const TextPos after = std::min(m_chars.next(m_store, at), span.end);
        const double middle
            = static_cast<double>(at - span.start) + static_cast<double>(after - at) / 2;
        return cells < middle ? at : after;
    }
    TextPos found = span.end;
    walkShort(span, [&](const PlacedChar& p) {
        if (p.c.bytes == 0 || x < p.x + p.width / 2) {
            found = p.c.pos;
            return false;
        }
        return true;
    });
    return found;
}

VisibleChars MemoLayout::visible(const LineSpan& span, double left, double right) const
{
    VisibleChars out;
    if (span.isLong()) {
        const double pitch = m_metrics.longLineCell();
        const auto length = span.end - span.start;
        const auto first = static_cast<TextPos>(std::max(0.0, left / pitch));
        const auto last = static_cast<TextPos>(std::max(0.0, right / pitch)) + 1;
        if (first < length) {
            const TextPos from = boundary(span.start + first);
            const TextPos to = span.start + std::min(last, length);
            for (const DecodedChar& c : m_chars.decode(m_store, from, to))
                out.chars.push_back(placeLong(span, c));
        }
        out.atEnd = last >= length;
        out.reached = static_cast<double>(std::min(last, length)) * pitch;
        return out;
    }
    walkShort(span, [&](const PlacedChar& p) {
        if (p.c.bytes == 0) {
            out.atEnd = true;
            out.reached = p.x;
            return false;
        }
        out.reached = p.x + p.width;
        if (p.x + p.width > left)
            out.chars.push_back(p);
        return out.reached < right;
    });
    return out;
}

} // namespace dirpad::editor
