// The walks over one line (from its start, from a block of a long line), the hit test and the
// caret's moves share their decoding and tab stops: kept in one file.
#include "editor/memo_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace dirpad::editor {

namespace {

// Bytes decoded at a time while walking a line.
constexpr TextPos kWalkWindow = 4096;

bool isAscii(std::string_view bytes)
{
    unsigned char any = 0;
    for (char b : bytes)
        any |= static_cast<unsigned char>(b);
    return (any & 0x80) == 0;
}

// The advances of ASCII bytes without a tab. Four sums run side by side; advances are whole
// multiples of a small power of two, so the sums are exact in any order.
double sumOf(std::string_view bytes, const std::array<double, 128>& widths)
{
    double sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return widths[static_cast<unsigned char>(bytes[k])]; };
    for (; i + 4 <= bytes.size(); i += 4) {
        sums[0] += at(i);
        sums[1] += at(i + 1);
        sums[2] += at(i + 2);
        sums[3] += at(i + 3);
    }
    for (; i < bytes.size(); ++i)
        sums[0] += at(i);
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// The advances of a block in whole units from the table, in one pass: false, having summed
// nothing that counts, when the block holds a tab or a byte beyond ASCII. Eight bytes are
// checked at a time, and four sums run side by side.
// `pairs` is LineAdvances::asciiPairUnits, or nullptr; a usable `wide` table sums instead. Reads
// nothing but its arguments, so that a second thread may sum with copies of the tables.
bool sumInUnits(std::string_view bytes, const std::array<std::int32_t, 128>& units,
    const std::uint16_t* pairs, const WideAsciiTable& wide, double& x)
{
    if (wide.usable) {
        std::int64_t sum = 0;
        if (!sumAsciiWide(bytes, wide, sum))
            return false;
        x = static_cast<double>(sum) * LineAdvances::kAsciiUnit;
        return true;
    }
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTabs = kOnes * '\t';
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::int64_t sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t tabs = word ^ kTabs; // a zero byte where a tab was
        if (((word | ((tabs - kOnes) & ~tabs)) & kHigh) != 0)
            return false;
        if (pairs != nullptr) {
            // Each 16-bit lane's two 7-bit characters made into one index of the pair table.
            const std::uint64_t index
                = (word & 0x007F007F007F007FULL) | ((word >> 1) & 0x3F803F803F803F80ULL);
            sums[0] += pairs[index & 0xFFFF];
            sums[1] += pairs[(index >> 16) & 0xFFFF];
            sums[2] += pairs[(index >> 32) & 0xFFFF];
            sums[3] += pairs[index >> 48];
            continue;
        }
        sums[0] += units[p[i]] + units[p[i + 4]];
        sums[1] += units[p[i + 1]] + units[p[i + 5]];
        sums[2] += units[p[i + 2]] + units[p[i + 6]];
        sums[3] += units[p[i + 3]] + units[p[i + 7]];
    }
    for (; i < n; ++i) {
        if (p[i] >= 0x80 || p[i] == '\t')
            return false;
        sums[0] += units[p[i]];
    }
    x = static_cast<double>((sums[0] + sums[1]) + (sums[2] + sums[3])) * LineAdvances::kAsciiUnit;
    return true;
}

const std::uint16_t* pairTable(const LineAdvances& advances)
{
    return advances.asciiPairUnits().empty() ? nullptr : advances.asciiPairUnits().data();
}

// A stretch of a long line at least this long is measured in two halves at once.
constexpr TextPos kSplitFrom = TextPos {2} << 20;

// The sums of the ASCII blocks of `bytes`, block after block, on a thread of its own with its
// own copies of the tables; it stops at the first block that is not ASCII alone.
class BlockSummer {
public:
    BlockSummer(std::string_view bytes, const LineAdvances& advances)
        : m_bytes(bytes)
        , m_units(advances.asciiUnits())
        , m_pairs(advances.asciiPairUnits())
        , m_wide(advances.wideAscii())
    {
        m_sums.reserve(bytes.size() / LineBlocks::kBlockBytes + 1);
        m_thread = std::thread([this] { run(); });
    }
    BlockSummer(const BlockSummer&) = delete;
    BlockSummer& operator=(const BlockSummer&) = delete;
    ~BlockSummer()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // The sums, block after block from the start of the bytes, once the thread is done.
    const std::vector<double>& sums()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_sums;
    }

private:
    void run() noexcept
    {
        const std::uint16_t* const pairs = m_pairs.empty() ? nullptr : m_pairs.data();
        for (TextPos at = 0; at + LineBlocks::kBlockBytes <= m_bytes.size();
             at += LineBlocks::kBlockBytes) {
            double x = 0;
            if (!sumInUnits(m_bytes.substr(at, LineBlocks::kBlockBytes), m_units, pairs, m_wide, x))
                return;
            m_sums.push_back(x); // within the room reserved
        }
    }

    std::string_view m_bytes;
    std::array<std::int32_t, 128> m_units;
    std::vector<std::uint16_t> m_pairs;
    WideAsciiTable m_wide;
    std::vector<double> m_sums;
    std::thread m_thread;
};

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

template <class Visit>
void MemoLayout::walk(const LineSpan& span, TextPos from, double x, Visit&& visit) const
{
    TextPos pos = from;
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
    visit(PlacedChar {.c = {.pos = span.end, .bytes = 0, .code = 0, .valid = false},
        .x = x,
        .width = 0,
        .look = CharLook::Glyph});
}

const std::array<double, 128>& MemoLayout::asciiWidths() const
{
    if (!m_advances.asciiReady()) {
        std::array<double, 128> widths {};
        for (std::size_t b = 0; b < widths.size(); ++b) {
            const char byte = static_cast<char>(b);
            const std::vector<DecodedChar> c = m_chars.decode(std::string_view(&byte, 1));
            const CharLook look = c.empty() ? CharLook::BadByte : lookOf(c.front());
            widths[b] = look == CharLook::Tab ? 0 : widthOf(c.front(), look, 0);
        }
        m_advances.setAscii(widths);
    }
    return m_advances.ascii();
}

LineBlocks::Measured MemoLayout::measureBlock(TextPos from, TextPos lineEnd) const
{
    const TextPos to = std::min(lineEnd, from + LineBlocks::kBlockBytes);
    const double tab = m_metrics.tabWidth();
    AdvanceRun run;
    double x = 0;
    const auto tabAt = [&] {
        if (!run.tab) {
            run.tab = true;
            run.before = x;
            x = 0;
        } else {
            x = tabStopAfter(x, tab);
        }
    };
    const auto finish = [&](TextPos end) {
        (run.tab ? run.after : run.before) = x;
        return LineBlocks::Measured {end, run};
    };
    // A block of ASCII alone, the common case, is summed from a table without decoding.
    std::string copy;
    std::string_view bytes = m_store.chunkAt(from);
    if (bytes.size() < to - from) {
        copy = m_store.bytes(from, to);
        bytes = copy;
    }
    bytes = bytes.substr(0, to - from);
    (void)asciiWidths();
    if (m_advances.asciiInUnits()
        && sumInUnits(
            bytes, m_advances.asciiUnits(), pairTable(m_advances), m_advances.wideAscii(), x))
        return finish(to);
    if (isAscii(bytes)) {
        const std::array<double, 128>& widths = asciiWidths();
        if (bytes.find('\t') == std::string_view::npos) {
            x = sumOf(bytes, widths);
            return finish(to);
        }
        for (char b : bytes) {
            if (b == '\t')
                tabAt();
            else
                x += widths[static_cast<unsigned char>(b)];
        }
        return finish(to);
    }
    TextPos end = from;
    for (const DecodedChar& c : m_chars.decode(m_store, from, to)) {
        if (c.pos >= lineEnd)
            break;
        const CharLook look = lookOf(c);
        if (look == CharLook::Tab)
            tabAt();
        else
            x += widthOf(c, look, 0);
        end = c.pos + c.bytes;
    }
    return finish(std::min(end, lineEnd));
}

LineBlocks& MemoLayout::blocksOf(const LineSpan& span) const
{
    LineBlocks& blocks = m_advances.line(span.start, span.end, m_metrics.tabWidth());
    if (!blocks.stale())
        return blocks;
    // The blocks an edit touched, measured again over the same bytes; when their last character
    // now reaches into the next block, that block is taken in too.
    std::size_t last = blocks.staleLast();
    TextPos end = blocks.blockEnd(last - 1);
    std::vector<LineBlocks::Measured> measured;
    TextPos at = blocks.blockStart(blocks.staleFirst());
    while (true) {
        while (at < end) {
            measured.push_back(measureBlock(at, span.end));
            at = measured.back().end;
        }
        if (at == end || last == blocks.count())
            break;
        ++last;
        end = blocks.blockEnd(last - 1);
    }
    blocks.replace(blocks.staleFirst(), last, measured);
    return blocks;
}

void MemoLayout::measureTo(LineBlocks& blocks, const LineSpan& span, TextPos pos) const
{
    measureInHalves(blocks, span, std::min(pos + 1, span.end));
    while (blocks.measuredEnd() < span.end && blocks.measuredEnd() <= pos) {
        const LineBlocks::Measured block = measureBlock(blocks.measuredEnd(), span.end);
        blocks.append(block.end, block.run);
    }
}

void MemoLayout::measureInHalves(LineBlocks& blocks, const LineSpan& span, TextPos to) const
{
    const TextPos from = blocks.measuredEnd();
    (void)asciiWidths();
    if (blocks.stale() || to <= from || to - from < kSplitFrom || !m_advances.asciiInUnits())
        return;
    // The second part starts a whole number of blocks on, so that where the first part's
    // blocks end (as long as they are ASCII alone) is where the second part's begin. It is the
    // larger, since this thread also makes the tree of both parts' blocks and then lays out and
    // paints what the question was for. Its bytes must lie in one piece of the store, which
    // stays as it is until the thread is done.
    const TextPos middle
        = from + (to - from) * 7 / 16 / LineBlocks::kBlockBytes * LineBlocks::kBlockBytes;
    std::string_view upper = m_store.chunkAt(middle);
    upper = upper.substr(0, std::min<TextPos>(upper.size(), to - middle));
    if (upper.size() < LineBlocks::kBlockBytes)
        return;
    std::optional<BlockSummer> summer;
    try {
        summer.emplace(upper, m_advances);
    } catch (const std::system_error&) {
        return; // no thread to be had: the blocks are measured one after the other
    }
    blocks.reserve(blocks.count() + (to - from) / LineBlocks::kBlockBytes + 1);
    while (blocks.measuredEnd() < middle) {
        const LineBlocks::Measured block = measureBlock(blocks.measuredEnd(), span.end);
        blocks.append(block.end, block.run);
    }
    if (blocks.measuredEnd() != middle)
        return;
    blocks.appendUntabbed(LineBlocks::kBlockBytes, summer->sums());
}

bool MemoLayout::measureAhead(const LineSpan& span, TextPos bytes) const
{
    LineBlocks& blocks = blocksOf(span);
    measureTo(blocks, span, blocks.measuredEnd() + bytes);
    return blocks.measuredEnd() < span.end;
}

void MemoLayout::measureToX(LineBlocks& blocks, const LineSpan& span, double x) const
{
    while (blocks.measuredEnd() < span.end && blocks.measuredWidth() <= x) {
        const LineBlocks::Measured block = measureBlock(blocks.measuredEnd(), span.end);
        blocks.append(block.end, block.run);
    }
}

std::pair<TextPos, double> MemoLayout::walkStartForX(const LineSpan& span, double x) const
{
    if (!span.isLong())
        return {span.start, 0};
    LineBlocks& blocks = blocksOf(span);
    measureToX(blocks, span, x);
    std::size_t i = blocks.blockReaching(x);
    if (i == blocks.count()) {
        if (i == 0)
            return {span.start, 0};
        --i;
    }
    return {blocks.blockStart(i), blocks.xBefore(i)};
}

double MemoLayout::xOf(const LineSpan& span, TextPos pos) const
{
    TextPos from = span.start;
    double x = 0;
    if (span.isLong()) {
        LineBlocks& blocks = blocksOf(span);
        measureTo(blocks, span, pos);
        if (pos >= blocks.measuredEnd())
            return blocks.measuredWidth();
        const std::size_t i = blocks.blockAt(pos);
        from = blocks.blockStart(i);
        x = blocks.xBefore(i);
    }
    walk(span, from, x, [&](const PlacedChar& p) {
        x = p.x;
        return p.c.pos < pos;
    });
    return x;
}

TextPos MemoLayout::positionAt(const LineSpan& span, double x) const
{
    if (x <= 0)
        return span.start;
    const auto [from, startX] = walkStartForX(span, x);
    TextPos found = span.end;
    walk(span, from, startX, [&](const PlacedChar& p) {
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
    const auto [from, startX] = walkStartForX(span, left);
    walk(span, from, startX, [&](const PlacedChar& p) {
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
