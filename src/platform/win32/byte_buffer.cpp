// Memory for a file's bytes on Windows. A large buffer is address space reserved with
// VirtualAlloc, of which only the part in use is committed: the room behind the text costs
// neither memory nor commit charge until the text grows into it, and growing within it moves
// nothing. Large pages are not used: they need a privilege that users lack, and they are never
// paged out.
#include "platform/byte_buffer.h"

#include "platform/byte_buffer_system.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <windows.h>

namespace dirpad::platform {

namespace {

std::size_t pageSize()
{
    static const std::size_t size = [] {
        SYSTEM_INFO info {};
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

std::size_t roundUp(std::size_t size, std::size_t unit)
{
    if (size > SIZE_MAX - (unit - 1))
        return SIZE_MAX - (SIZE_MAX % unit);
    return (size + unit - 1) / unit * unit;
}

// Reserves `reserve` bytes of address space and commits the first `commit`; null when either
// fails.
char* reserveAndCommit(std::size_t reserve, std::size_t commit)
{
    void* base = VirtualAlloc(nullptr, reserve, MEM_RESERVE, PAGE_NOACCESS);
    if (!base)
        return nullptr;
    if (!VirtualAlloc(base, commit, MEM_COMMIT, PAGE_READWRITE)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return nullptr;
    }
    return static_cast<char*>(base);
}

} // namespace

// Windows commits the pages when the buffer is made; their first touch is left to the writes.
void backWithMemory(const char* /*bytes*/, std::size_t /*size*/) noexcept { }

namespace system {

// Below this a buffer comes from the heap: a reservation is 64 KB at least.
const std::size_t kMappedFrom = std::size_t {1} << 20;

void releaseMapped(char* bytes, const BytesDeleter& /*deleter*/) noexcept
{
    VirtualFree(bytes, 0, MEM_RELEASE);
}

ByteBuffer allocateMapped(std::size_t size, std::size_t wanted)
{
    const std::size_t commit = roundUp(std::max<std::size_t>(size, 1), pageSize());
    // The room is only address space, but a process that is short of it may refuse it; the
    // bytes asked for are what counts.
    for (const std::size_t reserve : {roundUp(wanted, pageSize()), commit}) {
        if (char* bytes = reserveAndCommit(reserve, commit))
            return ByteBuffer(bytes, BytesDeleter {commit, true, reserve});
    }
    throw std::bad_alloc();
}

void resizeMapped(ByteBuffer& buffer, std::size_t capacity)
{
    BytesDeleter& deleter = buffer.get_deleter();
    const std::size_t pages = roundUp(std::max<std::size_t>(capacity, 1), pageSize());
    if (pages < deleter.capacity) {
        // The pages past the new end go back to the system; their address space stays reserved.
        VirtualFree(buffer.get() + pages, deleter.capacity - pages, MEM_DECOMMIT);
        deleter.capacity = pages;
    } else if (pages > deleter.capacity && pages <= deleter.reserved) {
        if (!VirtualAlloc(buffer.get() + deleter.capacity, pages - deleter.capacity, MEM_COMMIT,
                PAGE_READWRITE))
            throw std::bad_alloc();
        deleter.capacity = pages;
    } else if (pages > deleter.reserved) {
        growByCopy(buffer, capacity);
    }
}

} // namespace system

} // namespace dirpad::platform
