// A text after the line-break rule, as a load hands it to the text store: its bytes in one buffer
// and a coarse line index made in the same pass. The index counts LF bytes per block of 4 KiB,
// which costs 8 bytes a block (0.2 % of the text) whatever the lines' lengths, and finds any
// line or position by a binary search and a scan of one block.
#pragma once

#include "platform/file_io.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dirpad {

constexpr unsigned kLineBlockShift = 12;
constexpr std::size_t kLineBlockSize = std::size_t{1} << kLineBlockShift;

struct LineIndex {
    // lfBefore[i] is the number of LF bytes in [0, i * kLineBlockSize); there is one entry per
    // block, whole or not, and one more at the end holding the total.
    std::vector<std::uint64_t> lfBefore{0};
    // The longest line's length in bytes, its line break (CR LF or LF) not counted.
    std::uint64_t longestLine = 0;
};

// The index of `bytes` in a pass of its own.
[[nodiscard]] LineIndex indexLines(std::string_view bytes);

struct LoadedText {
    platform::FileBytes bytes;
    LineIndex lines;
};

} // namespace dirpad
