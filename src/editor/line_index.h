// The line index of a buffer of text: LF bytes counted per block of 4 KiB, which costs 8 bytes a
// block (0.2 % of the text) whatever the lines' lengths, and finds any line or position by a
// binary search and a scan of one block. A load builds it in the same pass as the line-break
// rule; the piece tree keeps one for each of its two buffers and asks it for LF counts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dirpad::editor {

constexpr unsigned kLineBlockShift = 12;
constexpr std::size_t kLineBlockSize = std::size_t {1} << kLineBlockShift;

struct LineIndex {
    // lfBefore[i] is the number of LF bytes in [0, i * kLineBlockSize); there is one entry per
    // block, whole or not, and one more at the end holding the total.
    std::vector<std::uint64_t> lfBefore {0};
    // The longest line's length in bytes, its line break (CR LF or LF) not counted.
    std::uint64_t longestLine = 0;
};

// Builds the index of a text from its line breaks, reported in order, while another pass (the
// line-break rule) walks the text.
class LineIndexer {
public:
    // `expectedSize` only sizes the index up front.
    explicit LineIndexer(std::size_t expectedSize);

    // A line that ends at `lineEnd` (its break not counted) and whose break's LF is at `lf`.
    // Short, so that the scan that reports every break inlines it.
    void lineBreak(std::uint64_t lineEnd, std::uint64_t lf)
    {
        if (m_nextBlock <= lf)
            enterBlocksUpTo(lf);
        ++m_count;
        m_index.longestLine = std::max(m_index.longestLine, lineEnd - m_lineStart);
        m_lineStart = lf + 1;
    }

    // The index of a text of `size` bytes. The blocks after the last break have seen every LF.
    [[nodiscard]] LineIndex finish(std::uint64_t size);

private:
    // Closes the entries of the blocks that end at or before `lf`.
    void enterBlocksUpTo(std::uint64_t lf);

    LineIndex m_index;
    std::uint64_t m_count = 0;
    std::uint64_t m_nextBlock = kLineBlockSize; // the end of the block whose entry comes next
    std::uint64_t m_lineStart = 0;
};

// The index of `bytes` in a pass of its own; a line ends at an LF, before the CR of a CR LF.
[[nodiscard]] LineIndex indexLines(std::string_view bytes);

// Brings `lfBefore` up to date with `bytes`, which has grown by appending since it was indexed;
// only the blocks from the one that held the old end on are counted again.
void extendLineIndex(std::vector<std::uint64_t>& lfBefore, std::string_view bytes);

// LF bytes in [0, pos) of `bytes`, counting from the nearer edge of the block that holds `pos`.
[[nodiscard]] std::uint64_t lfUpTo(
    const std::vector<std::uint64_t>& lfBefore, std::string_view bytes, std::uint64_t pos);

// The position in `bytes` of the LF numbered `n` (from 0); there is one.
[[nodiscard]] std::uint64_t nthLf(
    const std::vector<std::uint64_t>& lfBefore, std::string_view bytes, std::uint64_t n);

} // namespace dirpad::editor
