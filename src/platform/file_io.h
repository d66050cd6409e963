// Reading a whole file and saving a whole file, with the sharing rule as open-file-description
// locks: a reader holds a shared lock while it reads, a writer an exclusive one while it writes.
// A save never loses the old content, whether it fails or is killed midway: the new bytes go to
// an unnamed file beside the target that takes over the target's owner, permissions, extended
// attributes and access list and is renamed over it. Where a rename would break hard links or
// lose any of these, or the target refuses to be renamed over (a bind-mounted file), the file is
// overwritten where it lies, but only while a copy of its old content is on disk beside it; on a
// file system with reflinks the new content is written beside and cloned onto the file in one
// step.
#pragma once

#include "platform/byte_buffer.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace dirpad::platform {

// The error value for a file that another open file description holds with a conflicting lock.
constexpr int kSharingViolation = -1;

// How much address space a read reserves behind the file's bytes, for a caller that will make
// the text longer in place.
enum class ReadRoom { None, AsMuchAgain };

enum class ReadStage {
    Done, // `out` holds the file's bytes
    Open, // the file could not be opened
    Read, // a read failed after the open; the bytes read until then are of no use
};

struct ReadResult {
    ReadStage stage = ReadStage::Done;
    int error = 0; // the errno, or kSharingViolation, of the step that failed
};

// Opens `path` for reading under a shared lock and reads it whole with one request of the
// file's size. Only regular files are read, so a FIFO or a device never blocks the caller.
// A read that ends early (the file shrank meanwhile) is no error: `out` then holds the bytes
// actually read. A read that fails (a device error) is, since taking a cut-off text for the file
// would lose the rest of it at the next save. Throws std::bad_alloc when the file does not fit
// in memory.
[[nodiscard]] ReadResult readWholeFile(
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
