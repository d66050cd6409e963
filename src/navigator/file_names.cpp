/*
 * Owns the packed names and their offsets, and unpacks them into separate strings on request.
 */
#include "navigator/file_names.h"

#include <utility>

namespace dirpad::navigator {

FileNames::FileNames(platform::ByteBuffer bytes, std::vector<std::uint32_t> offsets)
    : m_bytes(std::move(bytes))
    , m_offsets(std::move(offsets))
{
}

std::vector<std::string> FileNames::toVector() const
{
    std::vector<std::string> names;
    // Offsets 0, 3, 7 make size() 2: names of 3 and 4 bytes.
    names.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        names.emplace_back((*this)[i]);
    return names;
}

void FileNames::clear()
{
    m_bytes.reset();
    m_offsets = {};
}

} // namespace dirpad::navigator
