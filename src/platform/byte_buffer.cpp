#include "platform/byte_buffer.h"

#include "platform/byte_buffer_system.h"
#include "platform/memory_room.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dirpad::platform {

void BytesDeleter::operator()(char* bytes) const
{
    if (mapped)
        system::releaseMapped(bytes, *this);
    else
        delete[] bytes;
}

ByteBuffer allocateBytes(std::size_t size, std::size_t room)
{
    const std::size_t wanted = room > SIZE_MAX - size ? size : size + room;
    if (wanted < system::kMappedFrom) {
        const std::size_t capacity = std::max<std::size_t>(wanted, 1);
        return ByteBuffer(new char[capacity], BytesDeleter {capacity, false, capacity});
    }
    // A large buffer is touched whole: under a memory limit, one that does not fit would have the
    // kernel end the program rather than fail here.
    requireRoom(size);
    return system::allocateMapped(size, wanted);
}

void growByCopy(ByteBuffer& buffer, std::size_t capacity)
{
    ByteBuffer grown = allocateBytes(capacity);
    // Copies the whole old capacity, so the new one must not be smaller.
    std::memcpy(grown.get(), buffer.get(), buffer.get_deleter().capacity);
    buffer = std::move(grown);
}

void setCapacity(ByteBuffer& buffer, std::size_t capacity)
{
    const BytesDeleter& deleter = buffer.get_deleter();
    if (deleter.mapped)
        system::resizeMapped(buffer, capacity);
    else if (capacity > deleter.capacity)
        growByCopy(buffer, capacity);
}

} // namespace dirpad::platform
