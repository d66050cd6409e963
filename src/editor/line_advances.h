// Where the characters of long lines stand, without a pass over the line per question: each long
// line is cut into blocks of about 4 KiB at character boundaries, and a tree over the blocks
// keeps what each block adds to the x of what follows it. A block's effect is not a plain sum
// when it holds a tab (a tab goes to the next stop, which depends on where it starts), so a
// block is kept as "the advance before its first tab, and the x its end reaches from that tab's
// stop", which composes block after block. Blocks are measured from the line's start as far as
// the questions reach, and an edit marks only the blocks it touches for measuring again.
#pragma once

#include "editor/ascii_sum.h"
#include "editor/text_store.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dirpad::editor {

// What a stretch of a line does to x: without a tab it adds `before`; with one, x goes to the
// stop after x + before, and from that stop on to `after` more.
struct AdvanceRun {
    bool tab = false;
    double before = 0;
    double after = 0;
};

[[nodiscard]] double tabStopAfter(double x, double tabWidth);
[[nodiscard]] AdvanceRun followedBy(const AdvanceRun& a, const AdvanceRun& b, double tabWidth);
// The x where a run that starts at `x` ends.
[[nodiscard]] double endOf(const AdvanceRun& run, double x, double tabWidth);

// The measured blocks of one long line.
class LineBlocks {
public:
    static constexpr TextPos kBlockBytes = 4096;

    LineBlocks(TextPos start, TextPos end, double tabWidth);

    [[nodiscard]] TextPos start() const { return m_start; }
    [[nodiscard]] TextPos end() const { return m_end; }
    // The blocks cover [start, measuredEnd).
    [[nodiscard]] TextPos measuredEnd() const { return m_measuredEnd; }
    [[nodiscard]] std::size_t count() const { return m_starts.size(); }
    [[nodiscard]] TextPos blockStart(std::size_t i) const { return m_starts[i]; }
    [[nodiscard]] TextPos blockEnd(std::size_t i) const
    {
        return i + 1 < m_starts.size() ? m_starts[i + 1] : m_measuredEnd;
    }
    // The block that holds `pos` (< measuredEnd).
    [[nodiscard]] std::size_t blockAt(TextPos pos) const;
    // The x at the start of block `i` (<= count()).
    [[nodiscard]] double xBefore(std::size_t i) const;
    // The first block whose end reaches beyond `x`; count() when the measured ones do not.
    [[nodiscard]] std::size_t blockReaching(double x) const;
    // The x where the measured blocks end.
    [[nodiscard]] double measuredWidth() const { return endOf(m_tree[1], 0, m_tabWidth); }

    // Adds a block measured at the end of the measured ones.
    void append(TextPos end, const AdvanceRun& run);
    // Adds blocks of `blockBytes` each, without a tab, whose advances are `advances`, at the end
    // of the measured ones; the tree is made up once for all of them.
    void appendUntabbed(TextPos blockBytes, const std::vector<double>& advances);
    // Makes room in the tree for `blocks` blocks at once, rather than twice as many each time
    // it fills.
    void reserve(std::size_t blocks);
    struct Measured {
        TextPos end = 0;
        AdvanceRun run;
    };
    // Replaces blocks [first, last) by blocks measured over the same bytes, which end where
    // block last - 1 ends (or, when last is count(), anywhere up to end()).
    void replace(std::size_t first, std::size_t last, const std::vector<Measured>& blocks);

    // An edit of [from, from + removed) that put `inserted` bytes there, within the line. Marks
    // the blocks it touches (and the one before, whose last character may now decode with the
    // new bytes) for measuring again, and moves the later ones.
    void edited(TextPos from, TextPos removed, TextPos inserted);
    // Blocks [first, last) to measure again before the next question, if any.
    [[nodiscard]] bool stale() const { return m_staleFirst < m_staleLast; }
    [[nodiscard]] std::size_t staleFirst() const { return m_staleFirst; }
    [[nodiscard]] std::size_t staleLast() const { return m_staleLast; }
    // Moves the whole line by an edit before it.
    void shift(std::int64_t delta);

private:
    void makeTree(const std::vector<AdvanceRun>& runs);
    [[nodiscard]] std::vector<AdvanceRun> runs(std::size_t from, std::size_t to) const;
    void setLeaf(std::size_t i, const AdvanceRun& run);
    // Makes the inner nodes above leaves [first, last) again.
    void joinAbove(std::size_t first, std::size_t last);

    TextPos m_start;
    TextPos m_end;
    TextPos m_measuredEnd;
    double m_tabWidth;
    std::vector<TextPos> m_starts;
    // A segment tree over the blocks' runs: leaves from m_leaves on, each inner node the runs of
    // its two children one after the other.
    std::vector<AdvanceRun> m_tree;
    std::size_t m_leaves = 1;
    std::size_t m_staleFirst = 0;
    std::size_t m_staleLast = 0;
};

// The long lines measured so far, found by their start. Edits come in as the session makes
// them; a change of font empties it.
class LineAdvances {
public:
    // The blocks of the line [start, end), made empty when it is not known yet.
    [[nodiscard]] LineBlocks& line(TextPos start, TextPos end, double tabWidth);
    void edited(TextPos from, TextPos removed, TextPos inserted, bool breaksChanged);
    // An undo or a redo: only its range is known, so every line it may touch is forgotten.
    void changedFrom(TextPos from);
    void forget(TextPos start);
    void clear()
    {
        m_lines.clear();
        m_asciiReady = false;
    }
    // A long line laid out but not measured to its end yet, or nothing.
    [[nodiscard]] const LineBlocks* unfinished() const;
    // The widest of the long lines known, their unmeasured rest taken at `perByte`.
    [[nodiscard]] double widestEstimate(double perByte) const;

    // The widths of the ASCII characters in the font the lines were measured in, for blocks
    // that hold nothing else; a tab's entry is unused.
    [[nodiscard]] bool asciiReady() const { return m_asciiReady; }
    [[nodiscard]] const std::array<double, 128>& ascii() const { return m_ascii; }
    void setAscii(const std::array<double, 128>& widths);
    // The same widths in whole units of kAsciiUnit, when every one of them is a whole number of
    // units; then a block's sum is exact in integers, which add faster than doubles.
    static constexpr double kAsciiUnit = 1.0 / 64;
    [[nodiscard]] bool asciiInUnits() const { return m_asciiInUnits; }
    [[nodiscard]] const std::array<std::int32_t, 128>& asciiUnits() const { return m_asciiUnits; }
    // The units of two ASCII characters side by side, at [first | second << 7], so that a block
    // takes half as many look-ups; empty unless every pair's sum fits 16 bits (it does for any
    // font below some 500 pixels a character). The table's 32 KiB stay in the first-level cache.
    [[nodiscard]] const std::vector<std::uint16_t>& asciiPairUnits() const
    {
        return m_asciiPairUnits;
    }
    // The same units cut for a sum 32 bytes at a time (ascii_sum.h); usable only where the
    // processor has the instructions.
    [[nodiscard]] const WideAsciiTable& wideAscii() const { return m_wideAscii; }

private:
    std::vector<LineBlocks> m_lines;
    std::array<double, 128> m_ascii {};
    std::array<std::int32_t, 128> m_asciiUnits {};
    std::vector<std::uint16_t> m_asciiPairUnits;
    WideAsciiTable m_wideAscii;
    bool m_asciiReady = false;
    bool m_asciiInUnits = false;
};

} // namespace dirpad::editor
