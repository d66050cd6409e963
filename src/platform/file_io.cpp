#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// Writes all of `bytes` at `offset`; the kernel hands out at most about 2 GB a call.
int writeAll(int fd, std::string_view bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
            offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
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

SaveResult saveInPlace(int fd, std::string_view bytes, off_t oldSize)
{
    if (static_cast<off_t>(bytes.size()) > oldSize) {
        if (const int error = reserve(fd, bytes.size()))
            return writeFailure(error);
    }
    if (const int error = writeAll(fd, bytes, 0))
        return writeFailure(error);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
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
Replaced saveByRename(const std::string& target, const struct stat& old, std::string_view bytes,
    SaveResult& result)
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
    int error = writeAll(fd.get(), bytes, 0);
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

} // namespace

void BytesDeleter::operator()(char* bytes) const
{
    if (capacity >= kHugePage)
        ::munmap(bytes, capacity);
    else
        delete[] bytes;
}

ByteBuffer allocateBytes(std::size_t size)
{
    if (size < kHugePage)
        return ByteBuffer(new char[size == 0 ? 1 : size], BytesDeleter{0});
    const std::size_t capacity = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(memory, capacity, MADV_HUGEPAGE);
    return ByteBuffer(static_cast<char*>(memory), BytesDeleter{capacity});
}

int readWholeFile(const std::string& path, FileBytes& out)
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
    out.data = allocateBytes(size);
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
        SaveResult result;
        if (saveByRename(target, st, bytes, result) == Replaced::Yes)
            return result;
    }
    return saveInPlace(fd.get(), bytes, st.st_size);
}

} // namespace dirpad::platform
