/*
 * Answers the program's questions about directories with direct Linux calls. The methods that
 * return int give 0 or the errno value, while the others turn a failure into a plain answer:
 * false, or the default flags. The object holds no state, so one shared instance serves all
 * callers; the working directory that changeDirectory sets belongs to the whole process and
 * decides how relative paths in the other methods resolve.
 */
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

constexpr long kMsdosSuperMagic = 0x4d44;
constexpr long kExfatSuperMagic = 0x2011BAB0;

class PosixFileSystem final : public FileSystem {
public:
    int changeDirectory(const std::string& path) override
    {
        return ::chdir(path.c_str()) == 0 ? 0 : errno;
    }

    int currentDirectory(std::string& path) override
    {
        std::string buffer(PATH_MAX, '\0');
        // ERANGE means that the path does not fit, so the buffer doubles, from 4096 bytes to 8192
        // and so on. Any other error returns with `path` unchanged.
        while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
            if (errno != ERANGE)
                return errno;
            buffer.resize(buffer.size() * 2);
        }
        buffer.resize(std::char_traits<char>::length(buffer.c_str()));
        path = std::move(buffer);
        return 0;
    }

    bool isDirectory(const std::string& path) override
    {
        struct stat st {};
        // stat follows links, so a link to a directory counts as one.
        return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // Entries are appended to what the caller's vector already holds, in the order the system
    // gives them. After a failure mid-way, those read so far stay in it.
    int listDirectory(const std::string& path, std::vector<DirEntry>& entries) override
    {
        const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return errno;
        // On success the stream owns dirFd and closedir closes it; on failure it must be closed
        // here, after errno is saved.
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            const int error = errno;
            ::close(dirFd);
            return error;
        }
        // readdir() reads the directory in large getdents64() batches; a failure mid-way is
        // told from the end of the directory by errno alone.
        for (;;) {
            // Needed on every round, because classify may leave errno set, as for a dangling link,
            // and the end of the directory would then look like a failure.
            errno = 0;
            const dirent* d = ::readdir(dir);
            if (!d) {
                const int error = errno;
                ::closedir(dir);
                return error;
            }
            const std::string_view name = d->d_name;
            if (name == "." || name == "..")
                continue;
            DirEntry entry;
            entry.name = name;
            entry.hidden = name.front() == '.';
            entry.kind = classify(dirFd, d);
            entries.push_back(std::move(entry));
        }
    }

    VolumeFlags volumeFlags(const std::string& path) override
    {
        VolumeFlags flags;
        struct statfs fs {};
        if (::statfs(path.c_str(), &fs) == 0
            && (fs.f_type == kMsdosSuperMagic || fs.f_type == kExfatSuperMagic)) {
            flags.caseSensitive = false;
            return flags;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            int attributes = 0;
            // The casefold flag belongs to a directory, not to the whole volume, so the answer
            // holds for `path` itself. Where the open or the ioctl fails, the default stands.
            if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0 && (attributes & FS_CASEFOLD_FL))
                flags.caseSensitive = false;
            ::close(fd);
        }
        return flags;
    }

private:
    // The kind of an entry. The directory entry's own type saves a stat for plain files and
    // directories; links and unknown types are followed once with fstatat (the kernel stops
    // link loops with ELOOP, which makes the entry Other).
    static EntryKind classify(int dirFd, const dirent* d)
    {
        if (d->d_type == DT_REG)
            return EntryKind::File;
        if (d->d_type == DT_DIR)
            return EntryKind::Directory;
        if (d->d_type != DT_LNK && d->d_type != DT_UNKNOWN)
            return EntryKind::Other;
        struct stat st {};
        // The name is resolved against the open directory, not the working directory. A link whose
        // target is missing ends up as Other.
        if (::fstatat(dirFd, d->d_name, &st, 0) != 0)
            return EntryKind::Other;
        if (S_ISREG(st.st_mode))
            return EntryKind::File;
        if (S_ISDIR(st.st_mode))
            return EntryKind::Directory;
        return EntryKind::Other;
    }
};

} // namespace

FileSystem& systemFileSystem()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace dirpad::platform
