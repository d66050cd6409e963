#include "platform/posix/save_files.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

constexpr const char* kOldContentInfix = ".dirpad-old-";
constexpr int kNameAttempts = 100;

// Six letters or digits, different on each call, for a name that nobody else has chosen.
std::string randomSuffix()
{
    static constexpr std::string_view kLetters
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned char, 6> random {};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        static unsigned counter = 0;
        for (unsigned char& r : random)
            r = static_cast<unsigned char>(::getpid() + counter++ * 7919);
    }
    std::string suffix;
    for (const unsigned char r : random)
        suffix += kLetters[r % kLetters.size()];
    return suffix;
}

// An exclusive lock of this open file description on the whole file, without waiting.
bool lockExclusively(int fd)
{
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool sameFile(int fd, int dirFd, const char* name)
{
    struct stat open { };
    struct stat named { };
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A named temporary: made, then locked, then checked to be still where it was made, since a
// save that cleans up may have taken it for stale between the creation and the lock.
Descriptor createNamed(const std::string& directory, std::string& path)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path = directory;
        path.append("/").append(kTemporaryPrefix).append(randomSuffix());
        Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            return fd;
        }
        if (lockExclusively(fd.get()) && sameFile(fd.get(), AT_FDCWD, path.c_str()))
            return fd;
        // The lock is refused while another save holds it to remove the file; on a file system
        // without locks the file is simply used unlocked.
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
            return fd;
    }
    errno = EEXIST;
    return Descriptor();
}

// The user's folder for files that may be thrown away: $XDG_CACHE_HOME/dirpad or
// ~/.cache/dirpad, made when missing. Empty when there is none.
std::string cacheFolder()
{
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        base = cache;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return {};
    ::mkdir(base.c_str(), 0700);
    std::string folder = base + "/dirpad";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return folder;
}

// A new file for the old content of `path` in `folder`, named after the file.
Descriptor createOldContentFile(
    const std::string& folder, const std::string& path, std::string& made)
{
    std::string stem = nameOf(path);
    if (stem.size() + 32 > NAME_MAX)
        stem = "dirpad";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        made = folder;
        made.append("/").append(stem).append(kOldContentInfix).append(randomSuffix());
        Descriptor fd(::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return Descriptor();
}

// Copies with a read and a write per megabyte, for file systems that copy_file_range refuses.
int copyByReading(int from, int to)
{
    std::string buffer(std::size_t {1} << 20, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w
                = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w == 0 ? ENOSPC : errno;
            done += w;
        }
        at += n;
    }
}

} // namespace

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string& directory)
{
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

std::size_t removeStaleTemporaries(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return 0;
    const int dirFd = ::dirfd(dir);
    const std::string_view prefix = kTemporaryPrefix;
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix)
            continue;
        Descriptor fd(::openat(
            dirFd, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st { };
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Only a lock that the system really grants tells that nobody holds the file; without
        // locks nothing is known, and nothing is removed.
        if (lockExclusively(fd.get()) && sameFile(fd.get(), dirFd, entry->d_name)
            && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

SaveTemporary::SaveTemporary(Descriptor fd, std::string directory, std::string name)
    : m_fd(std::move(fd))
    , m_directory(std::move(directory))
    , m_name(std::move(name))
{
}

SaveTemporary::~SaveTemporary()
{
    if (!m_name.empty())
        ::unlink(m_name.c_str());
}

std::optional<SaveTemporary> SaveTemporary::create(const std::string& directory, Naming naming)
{
    if (naming == Naming::Unnamed) {
        Descriptor fd(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd.valid()) {
            // Locked before it ever has a name, so that no other save can take it for stale.
            lockExclusively(fd.get());
            return SaveTemporary(std::move(fd), directory, {});
        }
        // Only a file system without unnamed files is worth a named one; a directory that
        // refuses new files refuses both.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return std::nullopt;
    }
    removeStaleTemporaries(directory);
    std::string path;
    Descriptor fd = createNamed(directory, path);
    if (!fd.valid())
        return std::nullopt;
    return SaveTemporary(std::move(fd), directory, std::move(path));
}

int SaveTemporary::giveName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = m_directory;
        path.append("/").append(kTemporaryPrefix).append(randomSuffix());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
            || ::linkat(m_fd.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
            m_name = std::move(path);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int SaveTemporary::replace(const std::string& target)
{
    if (m_name.empty()) {
        if (const int error = giveName())
            return error;
    }
    if (::rename(m_name.c_str(), target.c_str()) != 0)
        return errno;
    m_name.clear();
    return 0;
}

OldContentCopy::OldContentCopy(Descriptor fd, std::string path, bool cloned)
    : m_fd(std::move(fd))
    , m_path(std::move(path))
    , m_cloned(cloned)
{
}

std::optional<OldContentCopy> OldContentCopy::make(const std::string& path, int fd, int& error)
{
    // Beside the file where its directory takes new files; else where the user keeps files that
    // may go, else the system's folder for temporary files, which every user may write.
    const char* temporary = std::getenv("TMPDIR");
    const std::string places[] = {directoryOf(path), cacheFolder(),
        temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp"};
    std::string made;
    Descriptor copy;
    error = 0;
    for (const std::string& place : places) {
        if (place.empty())
            continue;
        copy = createOldContentFile(place, path, made);
        if (copy.valid())
            break;
        if (error == 0)
            error = errno; // the reason that the file's own directory gave
    }
    if (!copy.valid())
        return std::nullopt;
    const bool cloned = ::ioctl(copy.get(), FICLONE, fd) == 0;
    error = cloned ? 0 : copyWholeFile(fd, copy.get());
    if (error == 0 && ::fsync(copy.get()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(made.c_str());
        return std::nullopt;
    }
    syncDirectory(directoryOf(made));
    return OldContentCopy(std::move(copy), std::move(made), cloned);
}

int OldContentCopy::restoreInto(int fd) const
{
    if (::ioctl(fd, FICLONE, m_fd.get()) == 0) {
        struct stat st { };
        if (::fstat(m_fd.get(), &st) != 0 || ::ftruncate(fd, st.st_size) != 0)
            return errno;
    } else if (const int error = copyWholeFile(m_fd.get(), fd)) {
        return error;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

void OldContentCopy::discard()
{
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    syncDirectory(directoryOf(m_path));
    m_path.clear();
}

int copyWholeFile(int from, int to)
{
    struct stat st { };
    if (::fstat(from, &st) != 0)
        return errno;
    loff_t in = 0;
    loff_t out = 0;
    while (in < st.st_size) {
        const ssize_t n
            = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(st.st_size - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && in == 0
            && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            if (const int error = copyByReading(from, to))
                return error;
            break;
        }
        if (n < 0)
            return errno;
        if (n == 0) // the file shrank meanwhile; what is there is copied
            break;
    }
    struct stat now { };
    if (::fstat(from, &now) != 0 || ::ftruncate(to, now.st_size) != 0)
        return errno;
    return 0;
}

} // namespace dirpad::platform
