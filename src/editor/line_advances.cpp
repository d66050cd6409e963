/*
 * Keeps the widths of long lines block by block, so that a position in a line can be turned into
 * an x, and an x into a block, without measuring the whole line again. Each block's width is an
 * AdvanceRun, and LineBlocks joins the runs in a binary tree, so a question or the change of one
 * block touches only a path through it. Nothing here measures text: runs are handed in, block
 * after block from the line's start. LineAdvances passes an edit on to its lines, which move, mark
 * blocks stale or are dropped; replace() then brings stale blocks up to date.
 */
#include "editor/line_advances.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dirpad::editor {

namespace {

// Long lines whose blocks are kept at a time; more are measured again when they come back.
constexpr std::size_t kLinesKept = 64;

} // namespace

// The stop lies strictly beyond x, so a tab that begins on a stop still has a width: with stops
// every 40, x = 35 gives 40 and x = 40 gives 80.
double tabStopAfter(double x, double tabWidth)
{
    return (std::floor(x / tabWidth) + 1) * tabWidth;
}

// `before` is the width up to the first tab, `after` the width counted from that tab's stop, so
// runs join without knowing the x they begin at. The order of a and b matters. With stops every
// 40, two tabbed runs {10, 15} and {30, 5} join to before 10 and after 80 + 5 = 85, since 15 + 30
// = 45 moves on to 80.
AdvanceRun followedBy(const AdvanceRun& a, const AdvanceRun& b, double tabWidth)
{
    if (!a.tab)
        return {.tab = b.tab, .before = a.before + b.before, .after = b.after};
    if (!b.tab)
        return {.tab = true, .before = a.before, .after = a.after + b.before};
    // Stops are whole multiples of the tab width, so b's first stop counted from a's first stop
    // is the stop after a.after + b.before.
    return {.tab = true,
        .before = a.before,
        .after = tabStopAfter(a.after + b.before, tabWidth) + b.after};
}

double endOf(const AdvanceRun& run, double x, double tabWidth)
{
    return run.tab ? tabStopAfter(x + run.before, tabWidth) + run.after : x + run.before;
}

LineBlocks::LineBlocks(TextPos start, TextPos end, double tabWidth)
    : m_start(start)
    , m_end(end)
    , m_measuredEnd(start)
    , m_tabWidth(tabWidth)
    , m_tree(2)
{
}

// The last block that starts at or before `pos`. It is 0 for a position before the first block and
// also when there are no blocks, so callers check for that themselves.
std::size_t LineBlocks::blockAt(TextPos pos) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    return it == m_starts.begin() ? 0 : static_cast<std::size_t>(it - m_starts.begin()) - 1;
}

double LineBlocks::xBefore(std::size_t i) const
{
    // The runs of leaves [0, i), combined in order from the tree's nodes.
    AdvanceRun left;
    std::size_t lo = m_leaves;
    std::size_t hi = m_leaves + i;
    // Nodes on the right side are found from the right inwards, at most one a level, and must be
    // joined in reverse to keep the text's order. With 4 leaves and i = 3, nodes 6 and 2 are
    // stored, then joined as 2, 6.
    std::array<const AdvanceRun*, 64> right {};
    std::size_t rights = 0;
    while (lo < hi) {
        if ((lo & 1) != 0)
            left = followedBy(left, m_tree[lo++], m_tabWidth);
        if ((hi & 1) != 0)
            right[rights++] = &m_tree[--hi];
        lo >>= 1;
        hi >>= 1;
    }
    while (rights > 0)
        left = followedBy(left, *right[--rights], m_tabWidth);
    return endOf(left, 0, m_tabWidth);
}

// The first block that ends beyond x, or the block count when none does. A block ending exactly at
// x is passed: with four blocks of width 10, x = 20 gives block 2. The descent relies on ends that
// never decrease along the line.
std::size_t LineBlocks::blockReaching(double x) const
{
    if (m_starts.empty() || endOf(m_tree[1], 0, m_tabWidth) <= x)
        return m_starts.size();
    AdvanceRun before;
    std::size_t node = 1;
    while (node < m_leaves) {
        const AdvanceRun withLeft = followedBy(before, m_tree[2 * node], m_tabWidth);
        if (endOf(withLeft, 0, m_tabWidth) > x) {
            node = 2 * node;
        } else {
            before = withLeft;
            node = 2 * node + 1;
        }
    }
    // Leaves past the last block are padding, so the index is held to the block count.
    return std::min(node - m_leaves, m_starts.size());
}

void LineBlocks::setLeaf(std::size_t i, const AdvanceRun& run)
{
    std::size_t node = m_leaves + i;
    m_tree[node] = run;
    for (node >>= 1; node >= 1; node >>= 1)
        m_tree[node] = followedBy(m_tree[2 * node], m_tree[2 * node + 1], m_tabWidth);
}

// The leaf count is a power of two, at least 1, with the root at node 1. Spare leaves hold empty
// runs, which change nothing when joined.
void LineBlocks::makeTree(const std::vector<AdvanceRun>& runs)
{
    m_leaves = 1;
    while (m_leaves < runs.size())
        m_leaves *= 2;
    m_tree.assign(2 * m_leaves, AdvanceRun {});
    std::copy(runs.begin(), runs.end(), m_tree.begin() + static_cast<std::ptrdiff_t>(m_leaves));
    for (std::size_t node = m_leaves - 1; node >= 1; --node)
        m_tree[node] = followedBy(m_tree[2 * node], m_tree[2 * node + 1], m_tabWidth);
}

std::vector<AdvanceRun> LineBlocks::runs(std::size_t from, std::size_t to) const
{
    return {m_tree.begin() + static_cast<std::ptrdiff_t>(m_leaves + from),
        m_tree.begin() + static_cast<std::ptrdiff_t>(m_leaves + to)};
}

void LineBlocks::append(TextPos end, const AdvanceRun& run)
{
    if (m_starts.size() == m_leaves) {
        // Twice the leaves: the tree is made again, once for as many blocks as it held.
        std::vector<AdvanceRun> all = runs(0, m_starts.size());
        all.resize(2 * m_leaves);
        makeTree(all);
    }
    m_starts.push_back(m_measuredEnd);
    m_measuredEnd = end;
    setLeaf(m_starts.size() - 1, run);
}

void LineBlocks::reserve(std::size_t blocks)
{
    if (blocks <= m_leaves)
        return;
    std::vector<AdvanceRun> all = runs(0, m_starts.size());
    all.resize(blocks);
    makeTree(all);
}

// Joins again all nodes above leaves [first, last), level by level, so that a parent shared by
// many new leaves is computed once. The range must not be empty.
void LineBlocks::joinAbove(std::size_t first, std::size_t last)
{
    std::size_t lo = m_leaves + first;
    std::size_t hi = m_leaves + last - 1;
    while (lo > 1) {
        lo >>= 1;
        hi >>= 1;
        for (std::size_t node = lo; node <= hi; ++node)
            m_tree[node] = followedBy(m_tree[2 * node], m_tree[2 * node + 1], m_tabWidth);
    }
}

void LineBlocks::appendUntabbed(TextPos blockBytes, const std::vector<double>& advances)
{
    if (advances.empty())
        return;
    const std::size_t first = m_starts.size();
    // Room comes first: reserve() may replace the tree and change m_leaves, which the leaf writes
    // below index by.
    reserve(first + advances.size());
    m_starts.reserve(first + advances.size());
    for (std::size_t i = 0; i < advances.size(); ++i) {
        m_starts.push_back(m_measuredEnd);
        m_measuredEnd += blockBytes;
        m_tree[m_leaves + first + i] = AdvanceRun {.tab = false, .before = advances[i], .after = 0};
    }
    joinAbove(first, m_starts.size());
}

// Puts `blocks` in place of blocks [first, last). They must cover the same text, in order, because
// the starts of the blocks after them are kept.
void LineBlocks::replace(std::size_t first, std::size_t last, const std::vector<Measured>& blocks)
{
    if (last == m_starts.size() && !blocks.empty())
        m_measuredEnd = blocks.back().end;
    if (blocks.size() == last - first) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (i > 0)
                m_starts[first + i] = blocks[i - 1].end;
            setLeaf(first + i, blocks[i].run);
        }
    } else {
        // The count changes: the blocks after move, and the tree is made again.
        std::vector<AdvanceRun> all = runs(0, first);
        std::vector<TextPos> starts(
            m_starts.begin(), m_starts.begin() + static_cast<std::ptrdiff_t>(first));
        TextPos at = first < m_starts.size() ? m_starts[first] : m_measuredEnd;
        for (const Measured& block : blocks) {
            starts.push_back(at);
            all.push_back(block.run);
            at = block.end;
        }
        const std::vector<AdvanceRun> after = runs(last, m_starts.size());
        all.insert(all.end(), after.begin(), after.end());
        starts.insert(
            starts.end(), m_starts.begin() + static_cast<std::ptrdiff_t>(last), m_starts.end());
        m_starts = std::move(starts);
        makeTree(all);
    }
    // The whole stale range is cleared, so the blocks replaced must have included all of it.
    m_staleFirst = m_staleLast = 0;
}

void LineBlocks::edited(TextPos from, TextPos removed, TextPos inserted)
{
    const auto delta = static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(removed);
    const auto moved = [delta](TextPos pos) {
        return static_cast<TextPos>(static_cast<std::int64_t>(pos) + delta);
    };
    m_end = moved(m_end);
    if (from > m_measuredEnd || m_starts.empty())
        return;
    // The block before an edit at a block's start goes too: its last character may decode
    // together with the new bytes.
    std::size_t first = blockAt(from);
    if (first > 0 && from == m_starts[first])
        --first;
    if (from + removed >= m_measuredEnd) {
        // The edit reaches the end of what was measured: the blocks from it on go, and are
        // measured again as far as questions reach.
        m_measuredEnd = m_starts[first];
        std::vector<AdvanceRun> kept = runs(0, first);
        m_starts.resize(first);
        makeTree(kept);
        // Stale blocks that were dropped need no measuring: with first = 4, a range [2, 6) shrinks
        // to [2, 4); with first = 1 it becomes empty.
        m_staleLast = std::min(m_staleLast, first);
        m_staleFirst = std::min(m_staleFirst, m_staleLast);
        return;
    }
    const std::size_t last = blockAt(from + removed) + 1;
    // Only starts after the touched blocks move. Those inside the stale range, beyond its first,
    // may be wrong until replace() sets them.
    for (std::size_t i = last; i < m_starts.size(); ++i)
        m_starts[i] = moved(m_starts[i]);
    m_measuredEnd = moved(m_measuredEnd);
    const bool wasStale = stale();
    // One range covers all stale blocks: [1, 3) and a new [5, 6) become [1, 6), unchanged blocks
    // between them included.
    m_staleFirst = wasStale ? std::min(first, m_staleFirst) : first;
    m_staleLast = wasStale ? std::max(last, m_staleLast) : last;
}

// The tree stays as it is, since runs hold widths and no positions.
void LineBlocks::shift(std::int64_t delta)
{
    const auto move = [delta](TextPos pos) {
        return static_cast<TextPos>(static_cast<std::int64_t>(pos) + delta);
    };
    m_start = move(m_start);
    m_end = move(m_end);
    m_measuredEnd = move(m_measuredEnd);
    for (TextPos& start : m_starts)
        start = move(start);
}

// `tabWidth` counts only for blocks made here; a line found with the same start and end keeps the
// width it was made with.
LineBlocks& LineAdvances::line(TextPos start, TextPos end, double tabWidth)
{
    for (LineBlocks& blocks : m_lines) {
        if (blocks.start() == start) {
            if (blocks.end() == end)
                return blocks;
            // Changed in a way that was not told: measured afresh.
            blocks = LineBlocks(start, end, tabWidth);
            return blocks;
        }
    }
    // The line added earliest goes, even if it was asked for lately, as a hit does not reorder the
    // list.
    if (m_lines.size() >= kLinesKept)
        m_lines.erase(m_lines.begin());
    m_lines.emplace_back(start, end, tabWidth);
    return m_lines.back();
}

// The 2 leaves room for a two-byte break before the line: for a line starting at 100, an edit
// ending at 98 only moves it, while one that starts before the line and ends at 99 drops it.
void LineAdvances::edited(TextPos from, TextPos removed, TextPos inserted, bool breaksChanged)
{
    const auto delta = static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(removed);
    std::erase_if(m_lines, [&](LineBlocks& blocks) {
        // Before the line and its break: the line only moves.
        if (from + removed + 2 <= blocks.start()) {
            blocks.shift(delta);
            return false;
        }
        // After the line: nothing of it changes.
        if (from > blocks.end())
            return false;
        // Within the line's text: its blocks follow the edit, unless it made or took a break.
        if (!breaksChanged && from >= blocks.start() && from + removed <= blocks.end()) {
            blocks.edited(from, removed, inserted);
            return false;
        }
        return true;
    });
}

const LineBlocks* LineAdvances::unfinished() const
{
    for (const LineBlocks& blocks : m_lines) {
        if (blocks.measuredEnd() < blocks.end() || blocks.stale())
            return &blocks;
    }
    return nullptr;
}

void LineAdvances::forget(TextPos start)
{
    std::erase_if(m_lines, [start](const LineBlocks& blocks) { return blocks.start() == start; });
}

// Text not yet measured counts at `perByte`: 3000 measured and 500 bytes left at 8 give 7000.
// Without lines the result is 0.
double LineAdvances::widestEstimate(double perByte) const
{
    double widest = 0;
    for (const LineBlocks& blocks : m_lines) {
        widest = std::max(widest,
            blocks.measuredWidth()
                + static_cast<double>(blocks.end() - blocks.measuredEnd()) * perByte);
    }
    return widest;
}

// Widths are also kept as whole multiples of kAsciiUnit when every one of them is such a multiple.
// If one is not, m_asciiInUnits turns false, the tables stay empty and m_asciiUnits is only partly
// filled, so the flag must be checked before using them.
void LineAdvances::setAscii(const std::array<double, 128>& widths)
{
    m_ascii = widths;
    m_asciiReady = true;
    m_asciiInUnits = true;
    m_asciiPairUnits.clear();
    m_wideAscii = WideAsciiTable {};
    for (std::size_t b = 0; b < widths.size(); ++b) {
        const double units = widths[b] / kAsciiUnit;
        // A width beyond a million pixels would not fit the sums of a block; none is that wide.
        if (units != std::floor(units) || units < 0 || units > 1e8) {
            m_asciiInUnits = false;
            return;
        }
        m_asciiUnits[b] = static_cast<std::int32_t>(units);
    }
    m_wideAscii = WideAsciiTable::of(m_asciiUnits);
    // Two widths of at most 32767 sum to 65534, which fits 16 bits; with a wider character the
    // pair table stays empty.
    if (*std::max_element(m_asciiUnits.begin(), m_asciiUnits.end()) > 0xFFFF / 2)
        return;
    // One entry for each pair of 7-bit characters, the first in the low bits: 65 followed by 66 is
    // entry 65 + 66 * 128 = 8513.
    m_asciiPairUnits.resize(std::size_t {1} << 14);
    for (std::size_t pair = 0; pair < m_asciiPairUnits.size(); ++pair) {
        m_asciiPairUnits[pair]
            = static_cast<std::uint16_t>(m_asciiUnits[pair & 0x7F] + m_asciiUnits[pair >> 7]);
    }
}

// A line that ends exactly at `from` is dropped too, as text may have been added to its end.
void LineAdvances::changedFrom(TextPos from)
{
    std::erase_if(m_lines, [from](const LineBlocks& blocks) { return from <= blocks.end(); });
}

} // namespace dirpad::editor
