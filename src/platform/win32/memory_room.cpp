#include "platform/memory_room.h"

namespace dirpad::platform {

// Windows commits the memory that an allocation asks for, or fails it: a text that does not fit
// is refused by the allocation itself.
std::optional<std::uint64_t> memoryRoom()
{
    return std::nullopt;
}

} // namespace dirpad::platform
