#include "platform/byte_buffer.h"

#include "platform/byte_buffer_system.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace dirpad::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t {2} << 20;

std::size_t roundUpToHugePage(std::size_t size)
{
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapping of `capacity` bytes (a multiple of kHugePage) that starts on a huge-page boundary, so
// that every one of its pages can be a huge page; nullptr when the address space has no room.
char* mapAligned(std::size_t capacity)
{
    if (capacity > SIZE_MAX - kHugePage)
        return nullptr;
    const std::size_t mapped = capacity + kHugePage;
    void* memory
        = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head != 0)
        ::munmap(memory, head);
    ::munmap(static_cast<char*>(memory) + head + capacity, kHugePage - head);
    char* bytes = static_cast<char*>(memory) + head;
    ::madvise(bytes, capacity, MADV_HUGEPAGE);
    return bytes;
}

} // namespace

void backWithMemory(const char* bytes, std::size_t size) noexcept
{
#if defined(MADV_POPULATE_WRITE)
    // madvise takes whole pages: those that lie wholly inside the range.
    constexpr std::uintptr_t kPage = 4096;
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const std::size_t head = (kPage - address % kPage) % kPage;
    if (size <= head)
        return;
    const std::size_t pages = (size - head) / kPage * kPage;
    if (pages > 0)
        ::madvise(const_cast<char*>(bytes) + head, pages, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}

namespace system {

const std::size_t kMappedFrom = kHugePage;

void releaseMapped(char* bytes, const BytesDeleter& deleter) noexcept
{
    ::munmap(bytes, deleter.capacity);
}

ByteBuffer allocateMapped(std::size_t size, std::size_t wanted)
{
    // The room is only address space, but a system that limits address space may refuse it;
    // the bytes asked for are what counts.
    for (const std::size_t capacity : {roundUpToHugePage(wanted), roundUpToHugePage(size)}) {
        if (capacity < size)
            continue;
        if (char* bytes = mapAligned(capacity))
            return ByteBuffer(bytes, BytesDeleter {capacity, true, capacity});
    }
    throw std::bad_alloc();
}

void resizeMapped(ByteBuffer& buffer, std::size_t capacity)
{
    BytesDeleter& deleter = buffer.get_deleter();
    const std::size_t pages = roundUpToHugePage(std::max<std::size_t>(capacity, 1));
    if (pages < deleter.capacity) {
        ::munmap(buffer.get() + pages, deleter.capacity - pages);
        deleter.capacity = pages;
    } else if (pages > deleter.capacity) {
        void* moved = ::mremap(buffer.get(), deleter.capacity, pages, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(moved, pages, MADV_HUGEPAGE);
        buffer.release();
        buffer.reset(static_cast<char*>(moved));
        buffer.get_deleter().capacity = pages;
    }
}

} // namespace system

} // namespace dirpad::platform
