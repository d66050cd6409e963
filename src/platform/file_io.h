// Reading a whole file and saving a whole file under the sharing rule: a reader lets others
// read but not write while it reads, a writer lets nobody in while it writes. A save never loses
// the old content, whether it fails or is killed midway.
//
// On Linux the sharing rule is kept with open-file-description locks, and the new bytes go to an
// unnamed file beside the target that takes over the target's owner, permissions, extended
// attributes and access list and is renamed over it. Where a rename would break hard links or
// lose any of these, or the target refuses to be renamed over (a bind-mounted file), the file is
// overwritten where it lies, but only while a copy of its old content is on disk beside it; on a
// file system with reflinks the new content is written beside and cloned onto the file in one
// step. On Windows the sharing rule is the sharing mode of CreateFile, and win32/file_io.cpp
// tells how a save is made safe there.
#pragma once

#include "platform/byte_buffer.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace dirpad::platform {

// The error value for a file that another program holds open in a way that conflicts with ours:
// the system's own ERROR_SHARING_VIOLATION on Windows; on Linux, where the conflict is a lock,
// -1, which no errno is.
#ifdef _WIN32
constexpr int kSharingViolation = 32;
#else
constexpr int kSharingViolation = -1;
#endif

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
    int error = 0; // the system's error number (errno, or GetLastError's code) of the failed step
};

// Opens `path` for reading under a shared lock and reads it whole with one request of the
// file's size. Only regular files are read, so a FIFO or a device never blocks the caller.
// A read that ends early (the file shrank meanwhile) is no error: `out` then holds the bytes
// actually read. A read that fails (a device error) is, since taking a cut-off text for the file
// would lose the rest of it at the next save. Throws std::bad_alloc when the file does not fit
// in memory.
[[nodiscard]] ReadResult readWholeFile(
    const std::string& path, FileBytes& out, ReadRoom room = ReadRoom::None);

// Where a read with progress stands when it reports.
enum class ReadStep {
    More, // more bytes may follow
    Last, // the read is done: these are all the bytes
    Failed, // the read failed: the bytes are about to be freed, and must be let go of now
};

// Told, on the reading thread, the bytes read so far (always a longer run of the same buffer,
// until Last or Failed) and the file's size when it was opened, which the buffer has room for;
// the bytes stay where they are until the read returns.
using ReadProgress
    = std::function<void(std::string_view readSoFar, std::size_t fileSize, ReadStep step)>;

// The bytes of a read with progress come in steps of this many, so that whoever follows them
// can work on one step while the next is read.
constexpr std::size_t kReadStep = std::size_t {16} << 20;

// The same, calling `progress` after each step of kReadStep bytes, after the last and before
// giving up on a failure.
[[nodiscard]] ReadResult readWholeFile(
    const std::string& path, FileBytes& out, ReadRoom room, const ReadProgress& progress);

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
// into one copy. A file without any write permission bit is refused as access denied, also for root
// (on Windows: a file with the read-only attribute).
[[nodiscard]] SaveResult saveWholeFile(
    const std::string& path, std::span<const std::string_view> pieces);
// The same for a text in one piece.
[[nodiscard]] SaveResult saveWholeFile(const std::string& path, std::string_view bytes);

// A save that overwrites a file where it lies (a file with several links, or where a
// replacement is not possible) keeps a journal beside it: the old content, held by the save while
// it runs. Where a save was cut off (killed, or the machine stopped), the file is a mix of old
// and new until its journal is rolled back: a listing of its directory does that for every file
// in it, and a load calls this first for its one file.
struct InterruptedSave {
    // True when the file changed after the save was cut off: its old content was not written
    // back, and `journal` (renamed, so that the next load goes ahead) holds it.
    bool changedSince = false;
    std::string journal;
};
[[nodiscard]] InterruptedSave recoverInterruptedSave(const std::string& path);

// Tests only: called with the number of each step of a save as it completes, so that a test can
// stop the process at an exact moment.
void setSaveStepHook(void (*hook)(int step));

} // namespace dirpad::platform
