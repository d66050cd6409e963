// Memory for a whole file's bytes: an uninitialised buffer that is mapped straight from the system
// when it is large (with huge pages on Linux; reserved and committed with VirtualAlloc on
// Windows), and that grows or shrinks by moving or committing pages rather than copying bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace dirpad::platform {

// Frees memory from allocateBytes, and knows how much of it may be written.
struct BytesDeleter {
    std::size_t capacity = 0;
    bool mapped = false; // an anonymous mapping rather than the heap
    std::size_t reserved = 0; // address space held for the buffer, beyond capacity (Windows)
    void operator()(char* bytes) const;
};
using ByteBuffer = std::unique_ptr<char[], BytesDeleter>;

// An uninitialised buffer of at least `size` bytes. A large one is mapped with huge pages where
// the system offers them: a file of hundreds of megabytes then costs a few hundred page faults
// instead of tens of thousands, which is most of the time of reading it on a virtual machine.
// `room` more bytes are reserved behind the first `size` where the address space allows it;
// they cost no memory until they are written.
[[nodiscard]] ByteBuffer allocateBytes(std::size_t size, std::size_t room = 0);

// Gives the buffer room for `capacity` bytes, keeping the bytes it holds up to that size. A
// mapped buffer grows by moving its pages, not its bytes, and shrinks by handing back the pages
// past the new end. Throws std::bad_alloc, and then the buffer is as it was.
void setCapacity(ByteBuffer& buffer, std::size_t capacity);

// Asks the system to back the pages of [bytes, bytes + size), in a buffer from allocateBytes,
// with memory now, so that the writes that follow do not stop at each fresh page. The bytes are
// neither read nor written, so another thread may write them meanwhile. Does nothing where the
// system offers no such request.
void backWithMemory(const char* bytes, std::size_t size) noexcept;

struct FileBytes {
    ByteBuffer data;
    std::size_t size = 0; // the bytes actually read

    [[nodiscard]] std::string_view view() const { return {data.get(), size}; }
    [[nodiscard]] std::size_t capacity() const { return data.get_deleter().capacity; }
};

} // namespace dirpad::platform
