#include "platform/file_io.h"

#include "platform/gathered_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Takes a lock over the whole file that belongs to this open file description, so it conflicts
// with every other open of the file, in this process too. A file system without locks lets the
// operation go ahead unlocked rather than making its files unusable.
int lockWholeFile(int fd, short type)
{
    struct flock lock {};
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

int kindError(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

std::size_t totalSize(std::span<const std::string_view> pieces)
{
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    return size;
}

// Writes the pieces from the start of the file; the kernel takes at most about 2 GB a call.
int writeAll(int fd, std::span<const std::string_view> pieces)
{
    return writeGathered(pieces, 0, [fd](const iovec* batch, int count, off_t offset) {
        return ::pwritev(fd, batch, count, offset);
    });
}

// Reserves the space for `size` bytes. Only a lack of space is an error: a file system that
// cannot reserve leaves the check to the write itself.
int reserve(int fd, std::size_t size)
{
    if (size == 0)
        return 0;
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return error;
    return 0;
}

SaveResult writeFailure(int error) { return {SaveStage::Write, error}; }

SaveResult saveInPlace(int fd, std::span<const std::string_view> pieces, off_t oldSize)
{
    const std::size_t size = totalSize(pieces);
    if (static_cast<off_t>(size) > oldSize) {
        if (const int error = reserve(fd, size))
            return writeFailure(error);
    }
    if (const int error = writeAll(fd, pieces))
        return writeFailure(error);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0)
        return writeFailure(errno);
    return {};
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names after all symbolic links, if it is still the open file.
bool resolveTarget(const std::string& path, const struct stat& open, std::string& target)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return false;
    target = real;
    std::free(real);
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 && st.st_dev == open.st_dev && st.st_ino == open.st_ino;
}

void syncDirectory(const std::string& directory)
{
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

enum class Replaced { Yes, NotPossible };

// Writes the bytes to a new file beside `target` with its owner and permissions and renames it
// over the target, so a failure at any point leaves the old file as it was. NotPossible when
// the new file cannot be made to look like the old one; the caller then writes in place.
Replaced saveByRename(const std::string& target, const struct stat& old,
    std::span<const std::string_view> pieces, SaveResult& result)
{
    const std::string directory = directoryOf(target);
    std::string temp = directory + "/.dirpad-save-XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return Replaced::NotPossible;
    // Ownership first: changing the owner may clear the set-user-ID and set-group-ID bits.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0
        || ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        ::unlink(temp.c_str());
        return Replaced::NotPossible;
    }
    // No space is reserved first: a failed write only costs the new file, which goes away.
    int error = writeAll(fd.get(), pieces);
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        result = writeFailure(error);
        return Replaced::Yes;
    }
    syncDirectory(directory);
    result = {};
    return Replaced::Yes;
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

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

void BytesDeleter::operator()(char* bytes) const
{
    if (mapped)
        ::munmap(bytes, capacity);
    else
        delete[] bytes;
}

ByteBuffer allocateBytes(std::size_t size, std::size_t room)
{
    const std::size_t wanted = room > SIZE_MAX - size ? size : size + room;
    if (wanted < kHugePage) {
        const std::size_t capacity = std::max<std::size_t>(wanted, 1);
        return ByteBuffer(new char[capacity], BytesDeleter{capacity, false});
    }
    // The room is only address space, but a system that limits address space may refuse it;
    // the bytes asked for are what counts.
    for (const std::size_t capacity : {roundUpToHugePage(wanted), roundUpToHugePage(size)}) {
        if (capacity < size)
            continue;
        if (char* bytes = mapAligned(capacity))
            return ByteBuffer(bytes, BytesDeleter{capacity, true});
    }
    throw std::bad_alloc();
}

void setCapacity(ByteBuffer& buffer, std::size_t capacity)
{
    BytesDeleter& deleter = buffer.get_deleter();
    if (!deleter.mapped) {
        if (capacity <= deleter.capacity)
            return;
        ByteBuffer grown = allocateBytes(capacity);
        std::memcpy(grown.get(), buffer.get(), deleter.capacity);
        buffer = std::move(grown);
        return;
    }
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

int readWholeFile(const std::string& path, FileBytes& out, ReadRoom room)
{
    out = {};
    // Without O_NONBLOCK the open of a FIFO would wait for a writer; the kind is checked on the
    // open descriptor, so nothing can swap the file between the check and the read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return kindError(st);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (const int error = lockWholeFile(fd.get(), F_RDLCK))
        return error;
    const auto size = static_cast<std::size_t>(st.st_size);
    out.data = allocateBytes(size, room == ReadRoom::AsMuchAgain ? size : 0);
    while (out.size < size) {
        const ssize_t n = ::read(fd.get(), out.data.get() + out.size, size - out.size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.size += static_cast<std::size_t>(n);
    }
    return 0;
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
    struct stat st {};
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
    if (st.st_size > 0 && st.st_nlink == 1 && resolveTarget(path, st, target)) {
        // The old content's cached pages go first (the kernel keeps any not yet on disk): the
        // content is about to be replaced, and the new bytes can then take their memory, as
        // after a truncation, instead of both being held at once, which measured about a tenth
        // slower for a large save.
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
        SaveResult result;
        if (saveByRename(target, st, pieces, result) == Replaced::Yes)
            return result;
    }
    return saveInPlace(fd.get(), pieces, st.st_size);
}

} // namespace dirpad::platform
