// Reading a whole file and saving a whole file, with the sharing rule as open-file-description
// locks: a reader holds a shared lock while it reads, a writer an exclusive one while it writes.
// A save never loses the old content when it fails: the new bytes go to a file beside the target
// that takes over the target's owner, permissions, extended attributes and access list and is
// renamed over it. Where a rename would break hard links or lose any of these, or the target
// refuses to be renamed over (a bind-mounted file), they are written in place after the space
// for them was reserved.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dirpad::platform {

// The error value for a file that another open file description holds with a conflicting lock.
constexpr int kSharingViolation = -1;

// Frees memory from allocateBytes, and knows how much of it may be written.
struct BytesDeleter {
    std::size_t capacity = 0;
    bool mapped = false; // an anonymous mapping rather than the heap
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

struct FileBytes {
    ByteBuffer data;
    std::size_t size = 0; // the bytes actually read

    [[nodiscard]] std::string_view view() const { return {data.get(), size}; }
    [[nodiscard]] std::size_t capacity() const { return data.get_deleter().capacity; }
};

// How much address space a read reserves behind the file's bytes, for a caller that will make
// the text longer in place.
enum class ReadRoom { None, AsMuchAgain };

// Opens `path` for reading under a shared lock and reads it whole with one request of the
// file's size. Only regular files are read, so a FIFO or a device never blocks the caller.
// Returns 0, or the errno (or kSharingViolation) of the failed open. A read that fails or falls
// short after the open is not an error: `out` then holds the bytes actually read.
// Throws std::bad_alloc when the file does not fit in memory.
[[nodiscard]] int readWholeFile(
    const std::string& path, FileBytes& out, ReadRoom room = ReadRoom::None);

enum class SaveStage {
    Done, // the file holds the bytes
    Create, // the file could not be opened for writing; it is untouched
    Write, // writing failed; the old content is kept wherever it could be
};

struct SaveResult {
    SaveStage stage = SaveStage::Done;
    int error = 0;
};

// Replaces the content of `path` by the concatenation of `pieces` (creating the file when it is
// missing), written as they lie with gathering writes, so a text held in pieces is never joined
// into one copy. A file without any write permission bit is refused with EACCES, also for root.
[[nodiscard]] SaveResult saveWholeFile(
    const std::string& path, std::span<const std::string_view> pieces);
// The same for a text in one piece.
[[nodiscard]] SaveResult saveWholeFile(const std::string& path, std::string_view bytes);

} // namespace dirpad::platform
