#include "platform/memory_room.h"

#include <windows.h>

namespace dirpad::platform {

// Windows commits the memory that an allocation asks for, or fails it, so the room is what may
// still be committed (the commit limit less the commit charge) and the address space left. A
// step that would not fit is refused before it starts rather than when its commit fails, which
// may be after a long read; the same holds where the system commits lazily and would fail
// nothing (Wine).
std::optional<std::uint64_t> memoryRoom()
{
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return status.ullAvailPageFile < status.ullAvailVirtual ? status.ullAvailPageFile
                                                            : status.ullAvailVirtual;
}

} // namespace dirpad::platform
