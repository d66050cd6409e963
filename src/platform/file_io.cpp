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
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace dirpad::platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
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

SaveResult writeFailure(int error)
{
    return {SaveStage::Write, error};
}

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
    struct stat st { };
    return ::stat(target.c_str(), &st) == 0 && st.st_dev == open.st_dev && st.st_ino == open.st_ino;
}

void syncDirectory(const std::string& directory)
{
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// Reads a list or a value of extended attributes: `get(buffer, size)` is the system call, which
// tells the size needed when given none. The attributes may change in between, so a buffer that
// has become too small is sized again. False with errno when the call fails.
template <typename Get> bool readAttributeBytes(Get get, std::string& out)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t read = size == 0 ? 0 : get(out.data(), out.size());
        if (read >= 0) {
            out.resize(static_cast<std::size_t>(read));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The names of an open file's extended attributes, each ended by a zero byte. A file system
// that keeps no attributes has none to list.
bool attributeNames(int fd, std::string& names)
{
    if (readAttributeBytes(
            [fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); }, names))
        return true;
    names.clear();
    return errno == ENOTSUP;
}

std::vector<std::string_view> splitNames(const std::string& names)
{
    std::vector<std::string_view> split;
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view name(names.c_str() + at);
        split.push_back(name);
        at += name.size() + 1;
    }
    return split;
}

// Gives the new file `to` exactly the extended attributes of `from`: its user attributes, its
// access list (system.posix_acl_access, whose mask is the group's access) and the rest, and
// none that the directory's default access list gave the new file. False when one cannot be
// copied or removed (a file system that refuses it, a namespace such as security.capability
// that needs privileges the caller lacks): a rename would then lose what the user has.
bool copyAttributes(int from, int to)
{
    std::string names;
    if (!attributeNames(from, names))
        return false;
    const auto valueOf = [](int fd, const char* key, std::string& value) {
        const auto get = [fd, key](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, key, buffer, size);
        };
        return readAttributeBytes(get, value);
    };
    std::vector<std::string_view> kept;
    std::string value;
    std::string given;
    for (const std::string_view name : splitNames(names)) {
        const char* key = name.data();
        if (!valueOf(from, key, value)) {
            if (errno == ENODATA) // removed since it was listed
                continue;
            return false;
        }
        // A value that the new file was given already (a security label) is not set again,
        // which could need a privilege that keeping it does not.
        const bool same = valueOf(to, key, given) && given == value;
        if (!same && ::fsetxattr(to, key, value.data(), value.size(), 0) != 0)
            return false;
        kept.push_back(name);
    }
    std::string made;
    if (!attributeNames(to, made))
        return false;
    for (const std::string_view name : splitNames(made)) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()
            && ::fremovexattr(to, name.data()) != 0 && errno != ENODATA)
            return false;
    }
    return true;
}

// Makes the new file look like the old one: owner, permission bits, extended attributes. False
// when it cannot, or when the result still differs (setting the mode or an access list clears
// the set-group-ID bit for a caller outside the file's group).
bool takeOverIdentity(int fd, int oldFd, const struct stat& old)
{
    // Ownership first: changing the owner clears the set-user-ID and set-group-ID bits and a
    // file capability, which are given after it. The access list comes after the mode, which
    // would otherwise rewrite the list's mask from the group bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0
        || !copyAttributes(oldFd, fd))
        return false;
    struct stat made { };
    return ::fstat(fd, &made) == 0 && made.st_mode == old.st_mode && made.st_uid == old.st_uid
        && made.st_gid == old.st_gid;
}

enum class Replaced { Yes, NotPossible };

// Writes the bytes to a new file beside `target` with its owner, permissions and extended
// attributes, and renames it over the target, so a failure at any point leaves the old file as
// it was. NotPossible when the new file cannot be made to look like the old one, or when the
// target refuses to be renamed over (a bind-mounted file gives EBUSY, and other file systems
// have their own refusals); the caller then writes in place.
Replaced saveByRename(const std::string& target, int oldFd, const struct stat& old,
    std::span<const std::string_view> pieces, SaveResult& result)
{
    const std::string directory = directoryOf(target);
    std::string temp = directory + "/.dirpad-save-XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return Replaced::NotPossible;
    if (!takeOverIdentity(fd.get(), oldFd, old)) {
        ::unlink(temp.c_str());
        return Replaced::NotPossible;
    }
    // No space is reserved first: a failed write only costs the new file, which goes away.
    int error = writeAll(fd.get(), pieces);
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        result = writeFailure(error);
        return Replaced::Yes;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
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

constexpr std::size_t kHugePage = std::size_t {2} << 20;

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
        return ByteBuffer(new char[capacity], BytesDeleter {capacity, false});
    }
    // The room is only address space, but a system that limits address space may refuse it;
    // the bytes asked for are what counts.
    for (const std::size_t capacity : {roundUpToHugePage(wanted), roundUpToHugePage(size)}) {
        if (capacity < size)
            continue;
        if (char* bytes = mapAligned(capacity))
            return ByteBuffer(bytes, BytesDeleter {capacity, true});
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
    struct stat st { };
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
    if (st.st_size > 0 && st.st_nlink == 1 && resolveTarget(path, st, target)) {
        // The old content's cached pages go first (the kernel keeps any not yet on disk): the
        // content is about to be replaced, and the new bytes can then take their memory, as
        // after a truncation, instead of both being held at once, which measured about a tenth
        // slower for a large save.
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
        SaveResult result;
        if (saveByRename(target, fd.get(), st, pieces, result) == Replaced::Yes)
            return result;
    }
    return saveInPlace(fd.get(), pieces, st.st_size);
}

} // namespace dirpad::platform
