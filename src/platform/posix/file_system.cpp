#include "platform/file_system.h"

#include "platform/posix/mount_volumes.h"
#include "platform/posix/save_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace dirpad::platform {

namespace {

constexpr long kMsdosSuperMagic = 0x4d44;
constexpr long kExfatSuperMagic = 0x2011BAB0;

EntryKind kindOf(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

// Follows the links of one listed directory. Where the machine has network volumes, a link is
// walked one path component at a time, and the walk stops before the first component that lies
// on a network volume other than the listed directory's own: such an entry is Remote, and
// nothing on that volume has been asked anything, so a server that does not answer cannot hold
// up the listing. Without such volumes a link is followed by one fstatat.
class LinkClassifier {
public:
    explicit LinkClassifier(int dirFd)
        : m_dirFd(dirFd)
    {
    }

    EntryKind follow(const char* name)
    {
        if (!m_prepared)
            prepare();
        if (m_networkMounts.empty()) {
            // The kernel stops link loops with ELOOP, which makes the entry Other.
            struct stat st { };
            return ::fstatat(m_dirFd, name, &st, 0) == 0 ? kindOf(st) : EntryKind::Other;
        }
        return walk(name);
    }

private:
    // At most this many links are followed in one walk, as the kernel's own limit.
    static constexpr int kMaxLinks = 40;

    void prepare()
    {
        m_prepared = true;
        const std::vector<MountInfo> mounts = systemMounts();
        std::vector<std::string> network;
        for (const MountInfo& mount : mounts) {
            if (isNetworkFileSystem(mount.fsType))
                network.push_back(mount.mountPoint);
        }
        if (network.empty())
            return;
        // The listed directory's own path, from the descriptor: no lookup, nothing touched.
        const std::string procPath = "/proc/self/fd/" + std::to_string(m_dirFd);
        std::string dir(PATH_MAX, '\0');
        const ssize_t n = ::readlink(procPath.c_str(), dir.data(), dir.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= dir.size() || dir[0] != '/')
            return; // without its path no walk can be made; links are followed as elsewhere
        dir.resize(static_cast<std::size_t>(n));
        m_dir = std::move(dir);
        // A listing inside a network volume follows links within that volume: its server has
        // just answered the listing.
        if (const std::string* own = deepestMount(network, m_dir))
            m_ownMount = *own;
        if (std::any_of(network.begin(), network.end(),
                [this](const std::string& m) { return m != m_ownMount; }))
            m_networkMounts = std::move(network);
    }

    static const std::string* deepestMount(
        const std::vector<std::string>& mounts, std::string_view path)
    {
        const std::string* best = nullptr;
        for (const std::string& mount : mounts) {
            if (isPathUnder(path, mount) && (!best || mount.size() > best->size()))
                best = &mount;
        }
        return best;
    }

    // Whether `path` (absolute, without links) lies on a network volume other than the listed
    // directory's own.
    [[nodiscard]] bool isRemote(std::string_view path) const
    {
        const std::string* mount = deepestMount(m_networkMounts, path);
        return mount && *mount != m_ownMount;
    }

    // Puts the components of `path` in front of the ones still to walk.
    static void pushComponents(std::vector<std::string>& pending, std::string_view path)
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string_view::npos)
                slash = path.size();
            if (slash > start)
                parts.emplace_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        // `pending` is walked from its back.
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }

    // Puts the target of the link `path`, of `size` bytes as lstat says, in front of the names
    // still to walk, from the root when it is absolute; false when it cannot be read.
    static bool pushLinkTarget(const std::string& path, off_t size, std::string& resolved,
        std::vector<std::string>& pending)
    {
        std::string target(static_cast<std::size_t>(size > 0 ? size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return false;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() == '/')
            resolved = "/";
        pushComponents(pending, target);
        return true;
    }

    EntryKind walk(const char* name)
    {
        std::string resolved = m_dir;
        std::vector<std::string> pending {name};
        EntryKind kind = EntryKind::Directory; // "." and ".." lead to directories
        int links = 0;
        while (!pending.empty()) {
            std::string part;
            part.swap(pending.back());
            pending.pop_back();
            if (part == ".")
                continue;
            if (part == "..") {
                // `resolved` holds no links, so its parent is found by cutting its last name.
                const std::size_t slash = resolved.rfind('/');
                resolved.resize(slash == 0 ? 1 : slash);
                kind = EntryKind::Directory;
                continue;
            }
            std::string candidate = resolved;
            if (candidate != "/")
                candidate += '/';
            candidate += part;
            if (isRemote(candidate))
                return EntryKind::Remote;
            struct stat st { };
            if (::lstat(candidate.c_str(), &st) != 0)
                return EntryKind::Other;
            if (S_ISLNK(st.st_mode)) {
                if (++links > kMaxLinks
                    || !pushLinkTarget(candidate, st.st_size, resolved, pending))
                    return EntryKind::Other;
                continue;
            }
            if (!pending.empty() && !S_ISDIR(st.st_mode))
                return EntryKind::Other; // a name below something that is not a directory
            resolved = std::move(candidate);
            kind = kindOf(st);
        }
        return kind;
    }

    int m_dirFd;
    bool m_prepared = false;
    std::string m_dir;
    std::string m_ownMount;
    std::vector<std::string> m_networkMounts; // empty when no link needs a walk
};

class PosixFileSystem final : public FileSystem {
public:
    int changeDirectory(const std::string& path) override
    {
        return ::chdir(path.c_str()) == 0 ? 0 : errno;
    }

    int currentDirectory(std::string& path) override
    {
        std::string buffer(PATH_MAX, '\0');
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
        struct stat st { };
        return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    int listDirectory(const std::string& path, std::vector<DirEntry>& entries) override
    {
        return visitDirectory(
            path, [&entries](DirEntry& entry) { entries.push_back(std::move(entry)); });
    }

    int visitDirectory(const std::string& path, const EntryVisitor& visit) override
    {
        const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return errno;
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            const int error = errno;
            ::close(dirFd);
            return error;
        }
        LinkClassifier classifier(dirFd);
        // readdir() reads the directory in large getdents64() batches; a failure mid-way is
        // told from the end of the directory by errno alone.
        for (;;) {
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
            // A journal left by a save that was cut off is rolled back before anybody sees the
            // file it belongs to; once it is gone, it is not listed.
            if (isJournalName(name)) {
                const JournalRecovery recovery = recoverJournal(dirFd, d->d_name);
                if (recovery == JournalRecovery::Removed || recovery == JournalRecovery::RolledBack)
                    continue;
            }
            DirEntry entry;
            entry.name = name;
            entry.hidden = name.front() == '.';
            entry.kind = classify(classifier, d);
            visit(entry);
        }
    }

    VolumeFlags volumeFlags(const std::string& path) override
    {
        VolumeFlags flags;
        struct statfs fs { };
        if (::statfs(path.c_str(), &fs) == 0
            && (fs.f_type == kMsdosSuperMagic || fs.f_type == kExfatSuperMagic)) {
            flags.caseSensitive = false;
            return flags;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            int attributes = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0 && (attributes & FS_CASEFOLD_FL))
                flags.caseSensitive = false;
            ::close(fd);
        }
        return flags;
    }

private:
    // The kind of an entry. The directory entry's own type saves a stat for plain files and
    // directories; links and unknown types are followed.
    static EntryKind classify(LinkClassifier& classifier, const dirent* d)
    {
        if (d->d_type == DT_REG)
            return EntryKind::File;
        if (d->d_type == DT_DIR)
            return EntryKind::Directory;
        if (d->d_type != DT_LNK && d->d_type != DT_UNKNOWN)
            return EntryKind::Other;
        return classifier.follow(d->d_name);
    }
};

} // namespace

FileSystem& systemFileSystem()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}

std::optional<std::string> systemFullPathName(const std::string& /*path*/)
{
    return std::nullopt;
}

} // namespace dirpad::platform
