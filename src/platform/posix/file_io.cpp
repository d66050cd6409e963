#include "platform/file_io.h"

#include "platform/file_primitives.h"
#include "platform/journal.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/gathered_write.h"
#include "platform/posix/save_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

// Takes a lock over the whole file that belongs to this open file description, so it conflicts
// with every other open of the file, in this process too. A file system without locks lets the
// operation go ahead unlocked rather than making its files unusable.
int lockWholeFile(int fd, short type)
{
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno == EAGAIN || errno == EACCES)
        return kSharingViolation;
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
        return 0;
    return errno;
}

int kindError(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Writes the pieces from the start of the file; the kernel takes at most about 2 GB a call.
int writeAll(int fd, std::span<const std::string_view> pieces)
{
    return writeGathered(pieces, 0, [fd](const iovec* batch, int count, off_t offset) {
        return ::pwritev(fd, batch, count, offset);
    });
}

// Writes the pieces, cuts the file after them and puts it on disk.
int overwrite(int fd, std::span<const std::string_view> pieces)
{
    if (const int error = writeAll(fd, pieces))
        return error;
    if (const int error = file::cut(fd, totalSize(pieces)))
        return error;
    return file::sync(fd);
}

SaveResult writeFailure(int error)
{
    return {SaveStage::Write, error};
}

SaveResult result(int error)
{
    return error == 0 ? SaveResult {} : writeFailure(error);
}

// How a clone of the new content onto the file ended: `error` is 0 when it was done, and
// `touched` tells whether the file was changed at all before an error.
struct Clone {
    int error = 0;
    bool touched = false;
};

// Where a file system clones files, the new content is written beside the file and cloned onto
// it in one step: a full disk or a kill during the write leaves the file as it was, and the
// file keeps its inode and its other names. Nothing when that is not possible here.
std::optional<Clone> cloneOnto(const std::string& path, int fd,
    std::span<const std::string_view> pieces, off_t oldSize, SaveJournal& journal)
{
    std::optional<SaveTemporary> fresh = SaveTemporary::create(directoryOf(path));
    if (!fresh)
        return std::nullopt;
    if (const int error = writeAll(fresh->fd(), pieces))
        return Clone {error, false};
    if (::fsync(fresh->fd()) != 0)
        return Clone {errno, false};
    journal.beginStep();
    if (::ioctl(fd, FICLONE, fresh->fd()) != 0)
        return std::nullopt;
    journal.endStep(fd);
    // A clone makes the file longer, never shorter.
    const auto size = static_cast<off_t>(totalSize(pieces));
    journal.beginStep();
    const bool cut = size >= oldSize || ::ftruncate(fd, size) == 0;
    const int error = errno;
    journal.endStep(fd);
    if (!cut)
        return Clone {error, true};
    if (::fsync(fd) != 0)
        return Clone {errno, true};
    return Clone {};
}

// Overwrites the file where it lies. While that runs, its journal (a copy of the old content)
// is on disk beside it, so at no moment is the only copy of the user's text a mix of old and
// new: a write that fails puts the old content back, and a save that is cut off is rolled back
// by the next listing or load. A journal that cannot be made refuses the save, and the file is
// untouched.
SaveResult saveInPlace(const std::string& path, int fd, std::span<const std::string_view> pieces,
    const struct stat& st)
{
    const std::uint64_t size = totalSize(pieces);
    const off_t oldSize = st.st_size;
    if (oldSize == 0) {
        if (const int error = file::reserve(fd, size))
            return writeFailure(error);
        return result(overwrite(fd, pieces));
    }
    int error = 0;
    std::optional<SaveJournal> journal
        = SaveJournal::make(path, fd, st, static_cast<off_t>(size), error);
    if (!journal)
        return writeFailure(error);
    if (journal->cloned()) {
        if (const std::optional<Clone> cloned = cloneOnto(path, fd, pieces, oldSize, *journal)) {
            if (cloned->error == 0)
                journal->finish(fd);
            // A clone that failed before it reached the file left nothing to put back.
            else if (!cloned->touched || journal->restoreInto(fd) == 0)
                journal->discard();
            return result(cloned->error);
        }
    }
    return result(overwriteUnderJournal(fd, static_cast<std::uint64_t>(oldSize), pieces, *journal));
}

// The file that `path` names after all symbolic links, if it is still the open file.
bool resolveTarget(const std::string& path, const struct stat& open, std::string& target)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return false;
    target = real;
    std::free(real);
    struct stat st { };
    return ::stat(target.c_str(), &st) == 0 && st.st_dev == open.st_dev && st.st_ino == open.st_ino;
}

enum class Replaced { Yes, NotPossible };

// Writes the bytes to a new file beside `target` with its owner, permissions and extended
// attributes, and renames it over the target, so a failure or a kill at any point leaves the old
// file as it was. NotPossible when the new file cannot be made to look like the old one, or when
// the target refuses to be renamed over (a bind-mounted file gives EBUSY, and other file systems
// have their own refusals); the caller then writes in place.
Replaced saveByRename(const std::string& target, int oldFd, const struct stat& old,
    std::span<const std::string_view> pieces, SaveResult& result)
{
    const std::string directory = directoryOf(target);
    std::optional<SaveTemporary> fresh = SaveTemporary::create(directory);
    if (!fresh || !takeOverIdentity(fresh->fd(), oldFd, old))
        return Replaced::NotPossible;
    // No space is reserved first: a failed write only costs the new file, which goes away.
    int error = writeAll(fresh->fd(), pieces);
    if (error == 0 && ::fsync(fresh->fd()) != 0)
        error = errno;
    if (error != 0) {
        result = writeFailure(error);
        return Replaced::Yes;
    }
    if ((error = fresh->replace(target)) != 0) {
        // The directory is gone: the open file is no longer where the user would find it, and
        // writing it in place would report a save that nobody can see.
        if (error == ENOENT) {
            result = writeFailure(error);
            return Replaced::Yes;
        }
        return Replaced::NotPossible;
    }
    syncDirectory(directory);
    result = {};
    return Replaced::Yes;
}

} // namespace

ReadResult readWholeFile(const std::string& path, FileBytes& out, ReadRoom room)
{
    return readWholeFile(path, out, room, {});
}

ReadResult readWholeFile(
    const std::string& path, FileBytes& out, ReadRoom room, const ReadProgress& progress)
{
    out = {};
    // Without O_NONBLOCK the open of a FIFO would wait for a writer; the kind is checked on the
    // open descriptor, so nothing can swap the file between the check and the read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return {ReadStage::Open, errno};
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return {ReadStage::Open, errno};
    if (!S_ISREG(st.st_mode))
        return {ReadStage::Open, kindError(st)};
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (const int error = lockWholeFile(fd.get(), F_RDLCK))
        return {ReadStage::Open, error};
    const auto size = static_cast<std::size_t>(st.st_size);
    out.data = allocateBytes(size, room == ReadRoom::AsMuchAgain ? size : 0);
    ReadResult read = readInSteps(
        out, size, progress, [&fd](std::size_t, char* into, std::size_t count, std::size_t& got) {
            while (true) {
                const ssize_t n = ::read(fd.get(), into, count);
                if (n >= 0) {
                    got = static_cast<std::size_t>(n);
                    return 0;
                }
                if (errno != EINTR)
                    return errno;
            }
        });
    if (read.stage != ReadStage::Done)
        out = {};
    return read;
}

SaveResult saveWholeFile(const std::string& path, std::string_view bytes)
{
    const std::string_view pieces[] = {bytes};
    return saveWholeFile(path, pieces);
}

SaveResult saveWholeFile(const std::string& path, std::span<const std::string_view> pieces)
{
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.valid())
        return {SaveStage::Create, errno};
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return {SaveStage::Create, errno};
    if (!S_ISREG(st.st_mode))
        return {SaveStage::Create, kindError(st)};
    // A file that nobody may write is read-only, also for root, who could open it anyway.
    if ((st.st_mode & 0222) == 0)
        return {SaveStage::Create, EACCES};
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (const int error = lockWholeFile(fd.get(), F_WRLCK))
        return {SaveStage::Create, error};

    // A rename would give the other names of a hard-linked file the old text; an empty file has
    // nothing to lose.
    std::string target;
    const bool found = resolveTarget(path, st, target);
    if (st.st_size > 0 && st.st_nlink == 1 && found) {
        // The old content's cached pages go first (the kernel keeps any not yet on disk): the
        // content is about to be replaced, and the new bytes can then take their memory, as
        // after a truncation, instead of both being held at once, which measured about a tenth
        // slower for a large save.
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
        SaveResult result;
        if (saveByRename(target, fd.get(), st, pieces, result) == Replaced::Yes)
            return result;
    }
    return saveInPlace(found ? target : path, fd.get(), pieces, st);
}

InterruptedSave recoverInterruptedSave(const std::string& path)
{
    // The journal lies beside the file that the path leads to.
    std::string real = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    const std::string directory = directoryOf(real);
    const std::string journal = journalNameOf(real.substr(real.rfind('/') + 1));
    return recoverAndKeep(directory + "/" + journal, [&] {
        const Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid())
            return JournalRecovery::None;
        return recoverJournal(dir.get(), journal.c_str());
    });
}

} // namespace dirpad::platform
