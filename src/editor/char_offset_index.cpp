/*
 * Converts between byte positions and UTF-16 unit counts through a lazily grown list of block
 * entries. Both queries first call extendTo, then decode onward from the nearest entry at or
 * before the target. After an edit, invalidateFrom must run before the next query, since the
 * entries are not checked against the text.
 */
#include "editor/char_offset_index.h"

#include <algorithm>
#include <climits>

namespace dirpad::editor {

std::uint64_t CharOffsetIndex::unitsOf(const DecodedChar& c)
{
    if (!c.valid)
        return 1;
    // A CR LF pair arrives as one character of two bytes; a lone LF has one byte and falls through
    // to 1.
    if (c.bytes == 2 && c.code == U'\n')
        return 2; // CR LF
    // Code points above U+FFFF take a surrogate pair: U+1F600 counts 2.
    return c.code > 0xFFFF ? 2 : 1;
}

void CharOffsetIndex::extendTo(const TextStore& text, const TextChars& chars, std::size_t index)
{
    if (m_blocks.empty())
        m_blocks.push_back({0, 0});
    while (m_blocks.size() <= index) {
        const Block last = m_blocks.back();
        const TextPos blockEnd = static_cast<TextPos>(m_blocks.size()) * kBlockSize;
        if (blockEnd > text.size())
            return;
        Block next {last.firstChar, last.unitsBefore};
        for (const DecodedChar& c : chars.decode(text, last.firstChar, blockEnd)) {
            next.unitsBefore += unitsOf(c);
            // The next entry starts where the last character ends, not at the 64 KiB mark, so
            // decoding resumes on a boundary.
            next.firstChar = c.pos + c.bytes;
        }
        m_blocks.push_back(next);
    }
}

std::uint64_t CharOffsetIndex::offsetOf(const TextStore& text, const TextChars& chars, TextPos pos)
{
    pos = std::min(pos, text.size());
    const auto index = static_cast<std::size_t>(pos / kBlockSize);
    extendTo(text, chars, index);
    const Block& block = m_blocks[std::min(index, m_blocks.size() - 1)];
    std::uint64_t units = block.unitsBefore;
    for (const DecodedChar& c : chars.decode(text, block.firstChar, pos))
        units += unitsOf(c);
    return units;
}

TextPos CharOffsetIndex::positionOf(
    const TextStore& text, const TextChars& chars, std::uint64_t offset)
{
    extendTo(text, chars, 0);
    // Entries are made until one starts past `offset`, or up to the text's end.
    while (m_blocks.back().unitsBefore <= offset
        && static_cast<TextPos>(m_blocks.size()) * kBlockSize <= text.size())
        extendTo(text, chars, m_blocks.size());
    // The first entry has 0 units before it, so the result is never begin() and std::prev is
    // valid.
    auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
        [](std::uint64_t value, const Block& b) { return value < b.unitsBefore; });
    const Block& block = *std::prev(it);
    std::uint64_t units = block.unitsBefore;
    TextPos pos = block.firstChar;
    while (pos < text.size()) {
        const std::vector<DecodedChar> decoded
            = chars.decode(text, pos, std::min(text.size(), pos + kBlockSize));
        for (const DecodedChar& c : decoded) {
            // An offset inside a two-unit character yields the boundary after it: with CR LF at 0,
            // offset 1 gives position 2.
            if (units >= offset)
                return c.pos;
            units += unitsOf(c);
            pos = c.pos + c.bytes;
        }
    }
    return text.size();
}

void CharOffsetIndex::invalidateFrom(TextPos pos)
{
    // A byte inserted after a lone lead byte may join it into one character: entries that start
    // within a character's length before the edit are dropped too.
    const TextPos safe = pos > MB_LEN_MAX ? pos - MB_LEN_MAX : 0;
    // The first entry stays, as {0, 0} holds for any text.
    while (m_blocks.size() > 1 && m_blocks.back().firstChar > safe)
        m_blocks.pop_back();
}

} // namespace dirpad::editor
