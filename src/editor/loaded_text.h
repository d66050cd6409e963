// A text after the line-break rule, as a load hands it to the text store: its bytes in one buffer
// and a coarse line index made in the same pass as the rule. The index counts LF bytes per block
// of 4 KiB, which costs 8 bytes a block (0.2 % of the text) whatever the lines' lengths, and
// finds any line or position by a binary search and a scan of one block.
#pragma once

#include "base/code_page.h"
#include "platform/file_io.h"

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

// The index of `bytes` in a pass of its own.
[[nodiscard]] LineIndex indexLines(std::string_view bytes);

struct LoadedText {
    platform::FileBytes bytes;
    LineIndex lines;
};

// A file's bytes made into the editor's text in the buffer they were read into: cut at the
// first NUL, the line-break rule applied, and the line index of the result filled, all in one
// scan. A text whose breaks are all CR LF already is neither copied nor moved. Any other grows
// in place, from its end backwards, into the room behind it (readWholeFile's
// ReadRoom::AsMuchAgain), so that no second copy of the text is ever held. Throws
// std::bad_alloc, and then nothing is left behind.
[[nodiscard]] LoadedText loadedTextFromBytes(platform::FileBytes bytes, const CodePage& page);

// The same, walking the text one character at a time; what loadedTextFromBytes does for code
// pages where lineBreakBytesAreWholeCharacters is false.
[[nodiscard]] LoadedText loadedTextByCharacters(platform::FileBytes bytes, const CodePage& page);

} // namespace dirpad::editor
