// What each system's byte_buffer.cpp (posix/, win32/) gives the shared one: memory mapped
// straight from the system for large buffers. Small buffers come from the heap, in one place.
#pragma once

#include "platform/byte_buffer.h"

namespace dirpad::platform::system {

// Buffers of this many bytes and more are mapped.
extern const std::size_t kMappedFrom;
// A mapping for `size` bytes with room for `wanted` (>= size) where the address space allows.
// Throws std::bad_alloc.
[[nodiscard]] ByteBuffer allocateMapped(std::size_t size, std::size_t wanted);
// setCapacity for a mapped buffer.
void resizeMapped(ByteBuffer& buffer, std::size_t capacity);
void releaseMapped(char* bytes, const BytesDeleter& deleter) noexcept;

} // namespace dirpad::platform::system

namespace dirpad::platform {

// Moves the bytes into a new buffer of `capacity` (more than the buffer holds).
void growByCopy(ByteBuffer& buffer, std::size_t capacity);

} // namespace dirpad::platform
