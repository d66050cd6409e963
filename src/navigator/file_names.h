// The file list's names in their sorted order, packed into one block of bytes and found by their
// offsets: a million names cost one allocation for the bytes and one for the offsets, and reading
// them in order walks memory from front to back.
#pragma once

#include "platform/byte_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

class FileNames {
public:
    FileNames() = default;
    // `bytes` holds the names back to back; name i spans offsets[i] to offsets[i + 1].
    FileNames(platform::ByteBuffer bytes, std::vector<std::uint32_t> offsets);

    [[nodiscard]] std::size_t size() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] std::string_view operator[](std::size_t index) const
    {
        return {m_bytes.get() + m_offsets[index], m_offsets[index + 1] - m_offsets[index]};
    }
    // A copy of the names, for tests and for callers that keep a few of them.
    [[nodiscard]] std::vector<std::string> toVector() const;
    // Frees the memory, not only the names.
    void clear();

private:
    platform::ByteBuffer m_bytes;
    std::vector<std::uint32_t> m_offsets;
};

} // namespace dirpad::navigator
