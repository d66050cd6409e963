#include "editor/loaded_text.h"

#include <cstring>

namespace dirpad {

LineIndex indexLines(std::string_view bytes)
{
    LineIndex index;
    const std::size_t blocks = (bytes.size() + kLineBlockSize - 1) / kLineBlockSize;
    index.lfBefore.assign(blocks + 1, 0);
    std::uint64_t count = 0;
    std::size_t lineStart = 0;
    std::size_t block = 0;
    const char* const base = bytes.data();
    const char* p = base;
    const char* const end = base + bytes.size();
    while (true) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const std::size_t at = found ? static_cast<std::size_t>(static_cast<const char*>(found) - base)
                                     : bytes.size();
        // Every block that ends at or before the LF has seen `count` LFs.
        while (block < blocks && (block + 1) * kLineBlockSize <= at) {
            ++block;
            index.lfBefore[block] = count;
        }
        std::size_t lineEnd = at;
        if (found && lineEnd > lineStart && base[lineEnd - 1] == '\r')
            --lineEnd;
        if (lineEnd - lineStart > index.longestLine)
            index.longestLine = lineEnd - lineStart;
        if (!found)
            break;
        ++count;
        lineStart = at + 1;
        p = base + lineStart;
    }
    index.lfBefore[blocks] = count;
    return index;
}

} // namespace dirpad
