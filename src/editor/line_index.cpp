/*
 * Builds, extends and queries a table of running LF counts, one entry per 4 KiB block boundary.
 * While building, breaks must arrive in ascending order, and finish() comes last, once, because it
 * moves the index out. Queries use the table to choose a block and scan bytes only from there.
 */
#include "editor/line_index.h"

#include "editor/line_breaks.h"

namespace dirpad::editor {

LineIndexer::LineIndexer(std::size_t expectedSize)
{
    m_index.lfBefore.reserve(expectedSize / kLineBlockSize + 2);
}

void LineIndexer::enterBlocksUpTo(std::uint64_t lf)
{
    // An LF at 4096 belongs to the second block, so the entry for 4096 is stored before that LF is
    // counted. A long line may close several blocks here.
    while (m_nextBlock <= lf) {
        m_index.lfBefore.push_back(m_count);
        m_nextBlock += kLineBlockSize;
    }
}

LineIndex LineIndexer::finish(std::uint64_t size)
{
    const std::uint64_t blocks = (size + kLineBlockSize - 1) / kLineBlockSize;
    m_index.lfBefore.resize(blocks + 1, m_count);
    // The text after the last break is a line too, and no lineBreak() call reported it.
    m_index.longestLine = std::max(m_index.longestLine, size - m_lineStart);
    return std::move(m_index);
}

LineIndex indexLines(std::string_view bytes)
{
    LineIndexer lines(bytes.size());
    forEachMatch(bytes, ByteSet::Lf, [&](std::size_t lf) {
        lines.lineBreak(lf > 0 && bytes[lf - 1] == kCr ? lf - 1 : lf, lf);
        return true;
    });
    return lines.finish(bytes.size());
}

void extendLineIndex(std::vector<std::uint64_t>& lfBefore, std::string_view bytes)
{
    const std::size_t oldBlocks = lfBefore.size() - 1;
    const std::size_t blocks = (bytes.size() + kLineBlockSize - 1) / kLineBlockSize;
    // The old last block may have been partial, so its end entry is counted again. Growing from
    // 5000 to 9000 bytes redoes entries 2 and 3 and keeps 1; entry 0 stays 0.
    const std::size_t first = std::max<std::size_t>(oldBlocks, 1);
    lfBefore.resize(blocks + 1);
    for (std::size_t i = first; i <= blocks; ++i) {
        const std::size_t from = (i - 1) * kLineBlockSize;
        const std::size_t to = std::min(i * kLineBlockSize, bytes.size());
        lfBefore[i] = lfBefore[i - 1] + countLf(bytes.data() + from, bytes.data() + to);
    }
}

std::uint64_t lfUpTo(
    const std::vector<std::uint64_t>& lfBefore, std::string_view bytes, std::uint64_t pos)
{
    const char* const data = bytes.data();
    const std::uint64_t block = pos >> kLineBlockShift;
    const std::uint64_t blockStart = block << kLineBlockShift;
    const std::uint64_t blockEnd
        = std::min<std::uint64_t>(blockStart + kLineBlockSize, bytes.size());
    // At the end of a text of 8192 bytes both distances are 0, and the tie picks this branch, as
    // no entry block + 1 exists there.
    if (pos - blockStart <= blockEnd - pos)
        return lfBefore[block] + countLf(data + blockStart, data + pos);
    return lfBefore[block + 1] - countLf(data + pos, data + blockEnd);
}

std::uint64_t nthLf(
    const std::vector<std::uint64_t>& lfBefore, std::string_view bytes, std::uint64_t n)
{
    // The last block that starts with at most n LFs before it holds LF number n.
    const auto it = std::upper_bound(lfBefore.begin(), lfBefore.end(), n);
    const auto block = static_cast<std::uint64_t>(it - lfBefore.begin()) - 1;
    const char* const data = bytes.data();
    const char* const start = data + (block << kLineBlockShift);
    return static_cast<std::uint64_t>(
        findNthLf(start, data + bytes.size(), n - lfBefore[block]) - data);
}

} // namespace dirpad::editor
