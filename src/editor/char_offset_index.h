// Character offsets of the editor's text as screen readers count them: UTF-16 code units of the
// decoded text, a byte that does not decode counting as one. The index keeps, for every block
// of 64 KiB, where its first character starts and how many units come before it; it grows only
// as far as the questions reach, so a load costs nothing and a question costs a binary search
// and the decoding of one block at most.
#pragma once

#include "editor/text_chars.h"
#include "editor/text_store.h"

#include <cstdint>
#include <vector>

namespace dirpad::editor {

class CharOffsetIndex {
public:
    static constexpr TextPos kBlockSize = TextPos {64} * 1024;

    // The units before `pos`, a character boundary.
    [[nodiscard]] std::uint64_t offsetOf(
        const TextStore& text, const TextChars& chars, TextPos pos);
    // The character boundary `offset` units into the text; the end when it lies beyond.
    [[nodiscard]] TextPos positionOf(
        const TextStore& text, const TextChars& chars, std::uint64_t offset);
    // Forgets what an edit at `pos` may have changed.
    void invalidateFrom(TextPos pos);
    void clear() { m_blocks.clear(); }

    [[nodiscard]] static std::uint64_t unitsOf(const DecodedChar& c);

private:
    struct Block {
        TextPos firstChar = 0;
        std::uint64_t unitsBefore = 0;
    };
    // Makes the entries up to block `index`, or up to the text's end.
    void extendTo(const TextStore& text, const TextChars& chars, std::size_t index);

    std::vector<Block> m_blocks;
};

} // namespace dirpad::editor
