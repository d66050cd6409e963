#include "platform/posix/save_files.h"

#include "platform/journal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <span>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

constexpr const char* kOldContentInfix = ".dirpad-old-";
constexpr int kNameAttempts = 100;

} // namespace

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

namespace {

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

// A name in `folder` for the old content of `path`: on the first attempt beside the file its fixed
// name, so that a load can find it without a listing; else a name with a random suffix.
std::string oldContentName(const std::string& folder, const std::string& path, int attempt)
{
    std::string stem = nameOf(path);
    if (stem.size() + 32 > NAME_MAX)
        stem = "dirpad";
    if (attempt == 0 && folder == directoryOf(path) && stem == nameOf(path))
        return folder + "/" + journalNameOf(nameOf(path));
    return folder + "/" + stem + kOldContentInfix + randomSuffix();
}

// Gives the unnamed file `fd` the name `path`. Returns 0 or an errno (EEXIST: the name is taken).
int linkUnnamed(int fd, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
        || ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

// A new, empty file of a save in `folder`, held under the lock from before it ever has a name,
// so that no other save can take it for stale: unnamed where the file system makes such files and
// `naming` allows (`temporary` then stays empty), else a save's temporary, `temporary`, which the
// next save in the folder removes once nothing holds it. An invalid descriptor, with errno, when
// the folder takes no new file.
Descriptor createSaveFile(const std::string& folder, Naming naming, std::string& temporary)
{
    temporary.clear();
    if (naming == Naming::Unnamed) {
        Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (unnamed.valid()) {
            lockExclusively(unnamed.get());
            return unnamed;
        }
        // Only a file system without unnamed files is worth a named one; a directory that
        // refuses new files refuses both.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return unnamed;
    }
    removeStaleTemporaries(folder);
    return createNamed(folder, temporary);
}

// Puts a file under the first free name of `attempts` names, `nameFor(attempt)`, by `put(name)`,
// which returns 0 or an errno (EEXIST: the name is taken). `made` is the name given, empty when
// none was. Returns 0 or an errno.
template <typename NameFor, typename Put>
int putUnderNewName(int attempts, NameFor nameFor, Put put, std::string& made)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        made = nameFor(attempt);
        const int error = put(made);
        if (error != EEXIST) {
            if (error != 0)
                made.clear();
            return error;
        }
    }
    made.clear();
    return EEXIST;
}

// Moves the save's temporary `temporary` to a name in `folder` for the old content of `path`,
// `made`, never over another file. Returns 0 or an errno.
int moveOldContentFile(const std::string& temporary, const std::string& folder,
    const std::string& path, std::string& made)
{
    return putUnderNewName(
        kNameAttempts + 1, [&](int attempt) { return oldContentName(folder, path, attempt); },
        [&](const std::string& name) {
            if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE)
                == 0)
                return 0;
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return errno;
            // No such rename on this file system: a second link, then the first one goes.
            if (::link(temporary.c_str(), name.c_str()) != 0)
                return errno;
            ::unlink(temporary.c_str());
            return 0;
        },
        made);
}

// Gives the unnamed old content `fd` a name in `folder`, `made`. Returns 0 or an errno.
int nameOldContentFile(
    int fd, const std::string& folder, const std::string& path, std::string& made)
{
    return putUnderNewName(
        kNameAttempts + 1, [&](int attempt) { return oldContentName(folder, path, attempt); },
        [fd](const std::string& name) { return linkUnnamed(fd, name); }, made);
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
    std::string path;
    Descriptor fd = createSaveFile(directory, naming, path);
    if (!fd.valid())
        return std::nullopt;
    return SaveTemporary(std::move(fd), directory, std::move(path));
}

int SaveTemporary::giveName()
{
    // The name is the temporary's only once it is given: the destructor removes m_name.
    std::string made;
    const int error = putUnderNewName(
        kNameAttempts,
        [this](int) { return m_directory + "/" + kTemporaryPrefix + randomSuffix(); },
        [this](const std::string& name) { return linkUnnamed(m_fd.get(), name); }, made);
    m_name = std::move(made);
    return error;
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

namespace {

std::int64_t nanoseconds(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

// The first place of `places` that takes a new file of a save, `folder`, and that file; an
// invalid descriptor, with `error` set to the reason that the first place gave, when none does.
Descriptor createInFirstPlace(std::span<const std::string> places, Naming naming,
    std::string& folder, std::string& temporary, int& error)
{
    error = 0;
    for (const std::string& place : places) {
        if (place.empty())
            continue;
        // Held from the start: a journal that is being made is never taken for one left behind.
        Descriptor journal = createSaveFile(place, naming, temporary);
        if (journal.valid()) {
            folder = place;
            return journal;
        }
        if (error == 0)
            error = errno; // the reason that the file's own directory gave
    }
    return Descriptor();
}

} // namespace

std::optional<SaveJournal> SaveJournal::make(const std::string& path, int fd, const struct stat& st,
    off_t newSize, int& error, Naming naming)
{
    // Beside the file where its directory takes new files; else where the user keeps files that
    // may go, else the system's folder for temporary files, which every user may write.
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string places[] = {
        directoryOf(path), cacheFolder(), tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp"};
    std::string folder;
    std::string temporary;
    Descriptor journal = createInFirstPlace(places, naming, folder, temporary, error);
    if (!journal.valid())
        return std::nullopt;
    saveStepDone();
    const JournalHeader header
        = journalHeader(st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size),
            nanoseconds(st.st_mtim), static_cast<std::uint64_t>(newSize));
    std::string made;
    bool cloned = false;
    error = fillJournal(
        journal.get(), fd, header,
        [&] {
            return temporary.empty() ? nameOldContentFile(journal.get(), folder, path, made)
                                     : moveOldContentFile(temporary, folder, path, made);
        },
        cloned);
    if (error != 0) {
        if (!made.empty() || !temporary.empty())
            ::unlink(!made.empty() ? made.c_str() : temporary.c_str());
        return std::nullopt;
    }
    syncDirectory(folder);
    saveStepDone();
    return SaveJournal(std::move(journal), std::move(made), cloned);
}

namespace {

// A journal in the directory `dirFd`, held under the lock while it is looked at.
class JournalInDirectory final : public JournalOpener {
public:
    JournalInDirectory(int dirFd, const char* name)
        : m_dirFd(dirFd)
        , m_name(name)
    {
    }

    std::optional<JournalRecovery> openJournal(JournalHeader& header) override
    {
        m_journal = open(m_name, Kind::Regular);
        std::size_t got = 0;
        if (!m_journal.valid() || file::readAt(m_journal.get(), 0, &header, sizeof header, got) != 0
            || got != sizeof header || header.magic != kJournalMagic)
            return JournalRecovery::None;
        // Only a lock that the system grants tells that no live save holds the journal.
        if (!lockExclusively(m_journal.get()))
            return JournalRecovery::Held;
        if (!sameFile(m_journal.get(), m_dirFd, m_name))
            return JournalRecovery::None;
        return std::nullopt;
    }

    std::optional<JournalRecovery> openTarget(const JournalHeader& header, FileNow& now) override
    {
        m_target = open(journalTargetOf(m_name).c_str(), Kind::Any);
        struct stat current { };
        if (!m_target.valid() || ::fstat(m_target.get(), &current) != 0
            || current.st_dev != header.volume || current.st_ino != header.index)
            return JournalRecovery::Changed;
        if (!lockExclusively(m_target.get()) && (errno == EAGAIN || errno == EACCES))
            return JournalRecovery::Held;
        now = {true, static_cast<std::uint64_t>(current.st_size), nanoseconds(current.st_mtim)};
        return std::nullopt;
    }

    [[nodiscard]] int journal() const override { return m_journal.get(); }
    [[nodiscard]] int target() const override { return m_target.get(); }

    void removeJournal() override
    {
        ::unlinkat(m_dirFd, m_name, 0);
        ::fsync(m_dirFd);
    }

private:
    enum class Kind { Regular, Any };

    [[nodiscard]] Descriptor open(const char* name, Kind kind) const
    {
        Descriptor fd(
            ::openat(m_dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st { };
        if (kind == Kind::Regular && fd.valid()
            && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)))
            return Descriptor();
        return fd;
    }

    int m_dirFd;
    const char* m_name;
    Descriptor m_journal;
    Descriptor m_target;
};

} // namespace

JournalRecovery recoverJournal(int dirFd, const char* name)
{
    JournalInDirectory opener(dirFd, name);
    return recoverJournal(opener);
}

} // namespace dirpad::platform
