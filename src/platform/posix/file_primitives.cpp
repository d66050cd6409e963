// The file steps of a load and a save on Linux (platform/file_primitives.h), and the copies that
// a save makes of a file's content.
#include "platform/file_primitives.h"

#include "platform/journal.h"
#include "platform/posix/gathered_write.h"
#include "platform/posix/save_files.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

// Copies with a read and a write per megabyte, for file systems that copy_file_range refuses.
int copyByReading(int from, off_t fromOffset, int to, off_t toOffset, off_t length)
{
    std::string buffer(std::size_t {1} << 20, '\0');
    // Positions are explicit in pread and pwrite, so the descriptors' own offsets stay put. An
    // interrupted read is simply repeated, as `done` has not moved.
    for (off_t done = 0; done < length;) {
        const auto want = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(buffer.size()), length - done));
        const ssize_t n = ::pread(from, buffer.data(), want, fromOffset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // The source ended before `length` bytes: this counts as success, as in copyRange, and the
        // caller is not told how much was copied.
        if (n == 0)
            return 0;
        // A write may take less than the read gave, so the rest goes out before the next read
        // reuses the buffer. After 300 of 1000 bytes, the next write starts at buffer byte 300 and
        // at `toOffset + done + 300`.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::pwrite(to, buffer.data() + written,
                static_cast<std::size_t>(n - written), toOffset + done + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w == 0 ? ENOSPC : errno;
            written += w;
        }
        done += n;
    }
    return 0;
}

} // namespace

// Returns 0 or an errno. The kernel advances `in` and `out` by what it copied, so a short copy
// resumes by itself in the next round.
int copyRange(int from, off_t fromOffset, int to, off_t toOffset, off_t length)
{
    loff_t in = fromOffset;
    loff_t out = toOffset;
    while (in < fromOffset + length) {
        const ssize_t n = ::copy_file_range(
            from, &in, to, &out, static_cast<std::size_t>(fromOffset + length - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Falling back is allowed only while nothing has been copied, because copyByReading starts
        // again at `fromOffset`. The same errno after some progress is returned as a failure.
        if (n < 0 && in == fromOffset
            && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return copyByReading(from, fromOffset, to, toOffset, length);
        if (n < 0)
            return errno;
        if (n == 0) // the file is shorter than asked; what is there is copied
            break;
    }
    return 0;
}

int copyWholeFile(int from, int to)
{
    struct stat st { };
    if (::fstat(from, &st) != 0)
        return errno;
    if (const int error = copyRange(from, 0, to, 0, st.st_size))
        return error;
    // The file may have shrunk meanwhile; what is there is copied.
    struct stat now { };
    if (::fstat(from, &now) != 0 || ::ftruncate(to, now.st_size) != 0)
        return errno;
    return 0;
}

namespace file {

int badDataError()
{
    return EIO;
}

int writeAt(int file, std::uint64_t offset, const void* data, std::size_t size)
{
    // A short write sets no errno, so a stale value must be cleared first; a result of 0
    // afterwards means short, and is reported as a full disk.
    errno = 0;
    if (::pwrite(file, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size))
        return 0;
    return errno != 0 ? errno : ENOSPC;
}

// Reaching the end of the file is no error: 0 is returned with `got` below `size`, so a caller
// that needs the whole block must compare the two, as openJournal does for the header.
int readAt(int file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = ::pread(
            file, static_cast<char*>(data) + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int sync(int file)
{
    return ::fsync(file) == 0 ? 0 : errno;
}

int cut(int file, std::uint64_t size)
{
    return ::ftruncate(file, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int reserve(int file, std::uint64_t size)
{
    // Only a lack of space is an error: a file system that cannot reserve leaves the check to the
    // write itself.
    if (size == 0)
        return 0;
    // posix_fallocate returns its error instead of setting errno, and it lengthens a file that is
    // shorter than `size`.
    const int error = ::posix_fallocate(file, 0, static_cast<off_t>(size));
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return error;
    return 0;
}

// Nanoseconds since the epoch, the unit that setTime takes: 2 s and 5 ns give 2000000005.
std::int64_t now()
{
    struct timespec t { };
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

void setTime(int file, std::int64_t time)
{
    // The first entry is the access time, left as it is; the second is the modification time.
    // 1500000000 splits into 1 s and 500000000 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT},
        {static_cast<time_t>(time / 1000000000), static_cast<long>(time % 1000000000)}};
    ::futimens(file, times);
}

void setTimeToNow(int file)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(file, times);
}

int cloneOrCopy(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
    std::uint64_t length, bool& cloned)
{
    struct file_clone_range range { };
    range.src_fd = from;
    range.src_offset = fromOffset;
    range.dest_offset = toOffset;
    // A refused clone is not an error, whatever the reason: the bytes are copied instead, and
    // `cloned` stays false even when that succeeds.
    cloned = ::ioctl(to, FICLONERANGE, &range) == 0;
    if (cloned)
        return 0;
    return copyRange(from, static_cast<off_t>(fromOffset), to, static_cast<off_t>(toOffset),
        static_cast<off_t>(length));
}

// Each pwritev is one journal step of at most `stepSize` bytes, which must be above zero: an empty
// step writes nothing, and writeGathered takes that for a full disk.
int writeInSteps(
    int file, std::span<const std::string_view> pieces, std::size_t stepSize, Journal& journal)
{
    return writeGathered(pieces, 0, [&](const iovec* batch, int count, off_t offset) {
        iovec step[kMaxPiecesPerWrite];
        std::size_t total = 0;
        int taken = 0;
        for (; taken < count && total < stepSize; ++taken) {
            step[taken] = batch[taken];
            // Only the copy in `step` is shortened. With two pieces of 6 bytes and a step of 8,
            // the step holds 6 and 2; writeGathered sees 8 written and resumes 2 bytes into the
            // second piece.
            step[taken].iov_len = std::min(step[taken].iov_len, stepSize - total);
            total += step[taken].iov_len;
        }
        journal.beginStep();
        const ssize_t n = ::pwritev(file, step, taken, offset);
        // writeGathered reads errno after a negative result, to retry on EINTR or to return it, so
        // endStep must not be able to change it. The step is ended even when the write failed.
        const int saved = errno;
        journal.endStep(file);
        errno = saved;
        return n;
    });
}

void removeOpen(Descriptor& /*file*/, const std::string& path)
{
    ::unlink(path.c_str());
    // Without the sync, a crash could bring the removed name back.
    syncDirectory(directoryOf(path));
}

int renameNoReplace(const std::string& from, const std::string& to)
{
    // The kernel checks and renames in one step, so no file created in between can be overwritten.
    // A taken name gives EEXIST, the value of nameTakenError.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

int nameTakenError()
{
    return EEXIST;
}

std::string keptSuffix(int /*attempt*/)
{
    // Random on each call, so the attempt number is not needed to get a different name.
    return "-" + randomSuffix();
}

} // namespace file

} // namespace dirpad::platform
