// The file steps that a load and a save are made of, which each system implements in its own
// folder (posix/file_primitives.cpp, win32/file_primitives.cpp): the read loop, the journal and
// the order of the steps of a save are written once over them (file_steps.cpp, journal.cpp).
// Each step that can fail returns 0 or the system's error number (errno, or GetLastError's code).
#pragma once

#include "platform/byte_buffer.h"
#include "platform/file_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "platform/win32/handle.h"
#else
#include "platform/posix/descriptor.h"
#endif

namespace dirpad::platform {

// An open file as the system knows it (a descriptor, a HANDLE), and one that closes itself.
#ifdef _WIN32
using NativeFile = HANDLE;
using OwnedFile = Handle;
#else
using NativeFile = int;
using OwnedFile = Descriptor;
#endif

class Journal;

namespace file {

// How many of a file time's units make a second (nanoseconds on Linux, 100-nanosecond ticks on
// Windows).
#ifdef _WIN32
constexpr std::int64_t kTimeUnitsPerSecond = 10'000'000;
#else
constexpr std::int64_t kTimeUnitsPerSecond = 1'000'000'000;
#endif

// The error of a journal whose header cannot be read.
[[nodiscard]] int badDataError();

// Writes all `size` bytes at `offset`; a write that takes less is an error.
[[nodiscard]] int writeAt(
    NativeFile file, std::uint64_t offset, const void* data, std::size_t size);
// Reads up to `size` bytes at `offset`; `got` is less only at the file's end.
[[nodiscard]] int readAt(
    NativeFile file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got);
// Puts the file's content on disk.
[[nodiscard]] int sync(NativeFile file);
// Makes the file exactly `size` bytes long.
[[nodiscard]] int cut(NativeFile file, std::uint64_t size);
// Reserves the room for `size` bytes before they are written, so that a full disk shows first.
[[nodiscard]] int reserve(NativeFile file, std::uint64_t size);
// The time of now, and a file's last modification time set, in kTimeUnitsPerSecond.
[[nodiscard]] std::int64_t now();
void setTime(NativeFile file, std::int64_t time);
void setTimeToNow(NativeFile file);
// Copies `length` bytes of `from` at `fromOffset` into `to` at `toOffset`, where `from` ends
// there: a clone that shares the blocks where the file system has reflinks (`cloned` then tells
// so), else a copy.
[[nodiscard]] int cloneOrCopy(NativeFile from, std::uint64_t fromOffset, NativeFile to,
    std::uint64_t toOffset, std::uint64_t length, bool& cloned);
// Writes `pieces` over `file` from its start, each system call of at most `stepSize` bytes made
// as one step of `journal`.
[[nodiscard]] int writeInSteps(NativeFile file, std::span<const std::string_view> pieces,
    std::size_t stepSize, Journal& journal);
// Removes the open file `file` at `path`, for good: a crash after this does not bring it back.
void removeOpen(OwnedFile& file, const std::string& path);
// Renames `from` to `to`, never over another file. Returns 0, nameTakenError() when `to` exists,
// or another error.
[[nodiscard]] int renameNoReplace(const std::string& from, const std::string& to);
[[nodiscard]] int nameTakenError();
// A suffix for the `attempt`th name of a kept journal: a dash and this many letters more.
#ifdef _WIN32
constexpr std::size_t kKeptSuffixLength = 8;
#else
constexpr std::size_t kKeptSuffixLength = 6;
#endif
[[nodiscard]] std::string keptSuffix(int attempt);

} // namespace file

// The bytes of all the pieces together.
[[nodiscard]] std::uint64_t totalSize(std::span<const std::string_view> pieces);

// Reads a file of `size` bytes into `out`, which has room for them, through
// `readAt(offset, into, count, got)` (0 or an error; `got` 0 at the file's end): in one request,
// or in steps of kReadStep told to `progress` when there is one. A read that ends early is what is
// there; a failed one is told to `progress` as Failed and returned as a Read error.
template <class ReadAt>
[[nodiscard]] ReadResult readInSteps(
    FileBytes& out, std::size_t size, const ReadProgress& progress, ReadAt readAt)
{
    const std::size_t step = progress ? kReadStep : size;
    while (out.size < size) {
        std::size_t got = 0;
        if (const int error
            = readAt(out.size, out.data.get() + out.size, std::min(step, size - out.size), got)) {
            if (progress)
                progress(out.view(), size, ReadStep::Failed);
            return {ReadStage::Read, error};
        }
        if (got == 0)
            break;
        out.size += got;
        if (progress && out.size < size)
            progress(out.view(), size, ReadStep::More);
    }
    if (progress)
        progress(out.view(), size, ReadStep::Last);
    return {};
}

} // namespace dirpad::platform
