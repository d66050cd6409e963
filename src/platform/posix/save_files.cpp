#include "platform/posix/save_files.h"

#include "platform/journal_rule.h"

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
#include <linux/fs.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

constexpr const char* kOldContentInfix = ".dirpad-old-";
constexpr const char* kJournalInfix = ".dirpad-old";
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

// A name in `folder` for the old content of `path`: on the first attempt beside the file its fixed
// name, so that a load can find it without a listing; else a name with a random suffix.
std::string oldContentName(const std::string& folder, const std::string& path, int attempt)
{
    std::string stem = nameOf(path);
    if (stem.size() + 32 > NAME_MAX)
        stem = "dirpad";
    if (attempt == 0 && folder == directoryOf(path) && stem == nameOf(path))
        return folder + "/" + journalNameOf(path);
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

// Copies with a read and a write per megabyte, for file systems that copy_file_range refuses.
int copyByReading(int from, off_t fromOffset, int to, off_t toOffset, off_t length)
{
    std::string buffer(std::size_t {1} << 20, '\0');
    for (off_t done = 0; done < length;) {
        const auto want = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(buffer.size()), length - done));
        const ssize_t n = ::pread(from, buffer.data(), want, fromOffset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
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

// The journal's first block. The old content follows it, at an offset that a clone can reach.
constexpr off_t kJournalHeaderSize = 4096;
constexpr std::array<char, 16> kJournalMagic
    = {'d', 'i', 'r', 'p', 'a', 'd', '-', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '\0', '\1'};

enum class JournalState : std::uint64_t { Copying = 1, Active = 2, Done = 3 };

struct JournalHeader {
    std::array<char, 16> magic = kJournalMagic;
    std::uint64_t state = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t oldSize = 0;
    std::int64_t newSize = 0;
    std::int64_t oldTimeNs = 0;
    std::int64_t markNs = 0;
    std::int64_t stepNs = 0;
};

std::int64_t nanoseconds(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

struct timespec timespecOf(std::int64_t ns)
{
    struct timespec t { };
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    return t;
}

std::int64_t now()
{
    struct timespec t { };
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

bool writeHeader(int fd, const JournalHeader& header)
{
    return ::pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
}

bool readHeader(int fd, JournalHeader& header)
{
    return ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)
        && header.magic == kJournalMagic;
}

// One field of the header rewritten in place.
template <class Field> void writeField(int fd, const Field& field, std::size_t offset)
{
    (void)::pwrite(fd, &field, sizeof field, static_cast<off_t>(offset));
}

// Sets only the modification time of `fd`.
void setModificationTime(int fd, std::int64_t ns)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, timespecOf(ns)};
    ::futimens(fd, times);
}

// Writes the old content of the journal `journal` back into the open file `fd`, with its old
// time. Returns 0 or an errno.
int restoreFromJournal(int journal, int fd);

// The save's fault-injection hook (tests only).
void (*g_saveStepHook)(int) = nullptr;
int g_saveStep = 0;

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

// The journal's header for a save of the file `st` that makes it `newSize` bytes long.
JournalHeader headerFor(const struct stat& st, off_t newSize)
{
    JournalHeader header;
    header.state = static_cast<std::uint64_t>(JournalState::Copying);
    header.device = st.st_dev;
    header.inode = st.st_ino;
    header.oldSize = st.st_size;
    header.newSize = newSize;
    header.oldTimeNs = nanoseconds(st.st_mtim);
    header.markNs = now();
    header.stepNs = header.markNs;
    return header;
}

// Fills the journal `journal`, whose header `header` is written, with the old content of the
// open file `fd`, on disk, and then sets the header's state Active. Returns 0 or an errno.
int fillJournal(int journal, int fd, JournalHeader header, bool& cloned)
{
    struct file_clone_range range { };
    range.src_fd = fd;
    range.dest_offset = kJournalHeaderSize;
    cloned = ::ioctl(journal, FICLONERANGE, &range) == 0;
    const int error = cloned ? 0 : copyRange(fd, 0, journal, kJournalHeaderSize, header.oldSize);
    saveStepDone();
    if (error != 0)
        return error;
    if (::fsync(journal) != 0)
        return errno;
    header.state = static_cast<std::uint64_t>(JournalState::Active);
    if (!writeHeader(journal, header) || ::fsync(journal) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace

SaveJournal::SaveJournal(Descriptor fd, std::string path, bool cloned)
    : m_fd(std::move(fd))
    , m_path(std::move(path))
    , m_cloned(cloned)
{
}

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
    Descriptor journal;
    error = 0;
    for (const std::string& place : places) {
        if (place.empty())
            continue;
        // Held from the start: a journal that is being made is never taken for one left behind.
        journal = createSaveFile(place, naming, temporary);
        if (journal.valid()) {
            folder = place;
            break;
        }
        if (error == 0)
            error = errno; // the reason that the file's own directory gave
    }
    if (!journal.valid())
        return std::nullopt;
    saveStepDone();
    const JournalHeader header = headerFor(st, newSize);
    errno = 0;
    error = writeHeader(journal.get(), header) ? 0 : (errno != 0 ? errno : ENOSPC);
    // The journal takes its name once its header is whole, so that no file under a journal's
    // name is ever without one.
    std::string made;
    if (error == 0) {
        error = temporary.empty() ? nameOldContentFile(journal.get(), folder, path, made)
                                  : moveOldContentFile(temporary, folder, path, made);
    }
    if (error != 0 && !temporary.empty())
        ::unlink(temporary.c_str());
    bool cloned = false;
    if (error == 0)
        error = fillJournal(journal.get(), fd, header, cloned);
    if (error != 0) {
        if (!made.empty())
            ::unlink(made.c_str());
        return std::nullopt;
    }
    syncDirectory(folder);
    saveStepDone();
    return SaveJournal(std::move(journal), std::move(made), cloned);
}

void SaveJournal::beginStep()
{
    writeField(m_fd.get(), now(), offsetof(JournalHeader, stepNs));
}

void SaveJournal::endStep(int fd)
{
    JournalHeader header;
    if (readHeader(m_fd.get(), header))
        setModificationTime(fd, header.markNs);
    saveStepDone();
}

int SaveJournal::restoreInto(int fd) const
{
    return restoreFromJournal(m_fd.get(), fd);
}

namespace {

int restoreFromJournal(int journal, int fd)
{
    JournalHeader header;
    if (!readHeader(journal, header))
        return EIO;
    struct file_clone_range range { };
    range.src_fd = journal;
    range.src_offset = kJournalHeaderSize;
    if (::ioctl(fd, FICLONERANGE, &range) != 0) {
        if (const int error
            = copyRange(journal, kJournalHeaderSize, fd, 0, static_cast<off_t>(header.oldSize)))
            return error;
    }
    if (::ftruncate(fd, static_cast<off_t>(header.oldSize)) != 0)
        return errno;
    setModificationTime(fd, header.oldTimeNs);
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

void SaveJournal::finish(int fd)
{
    writeField(
        m_fd.get(), static_cast<std::uint64_t>(JournalState::Done), offsetof(JournalHeader, state));
    saveStepDone();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(fd, times);
    discard();
}

void SaveJournal::discard()
{
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    syncDirectory(directoryOf(m_path));
    m_path.clear();
}

std::string journalNameOf(const std::string& path)
{
    return nameOf(path) + kJournalInfix;
}

std::string keptJournalName(const std::string& name)
{
    return name + "-" + randomSuffix();
}

bool isJournalName(std::string_view name)
{
    const std::size_t at = name.rfind(kJournalInfix);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view rest = name.substr(at + std::string_view(kJournalInfix).size());
    return rest.empty() || (rest.size() == 7 && rest[0] == '-');
}

JournalRecovery recoverJournal(int dirFd, const char* name)
{
    Descriptor journal(
        ::openat(dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st { };
    JournalHeader header;
    if (!journal.valid() || ::fstat(journal.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || !readHeader(journal.get(), header))
        return JournalRecovery::None;
    // Only a lock that the system grants tells that no live save holds the journal.
    if (!lockExclusively(journal.get()))
        return JournalRecovery::Held;
    if (!sameFile(journal.get(), dirFd, name))
        return JournalRecovery::None;
    const auto removeJournal = [&] {
        ::unlinkat(dirFd, name, 0);
        ::fsync(dirFd);
    };
    const auto state = static_cast<JournalState>(header.state);
    if (state != JournalState::Active) {
        // Cut off while the journal was made (the file was not touched yet), or after the new
        // content was whole.
        removeJournal();
        return JournalRecovery::Removed;
    }
    const std::string_view journalName(name);
    const std::string target(journalName.substr(0, journalName.rfind(kJournalInfix)));
    Descriptor file(
        ::openat(dirFd, target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat current { };
    if (!file.valid() || ::fstat(file.get(), &current) != 0 || current.st_dev != header.device
        || current.st_ino != header.inode)
        return JournalRecovery::Changed;
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES))
        return JournalRecovery::Held;
    const JournalRecord record {static_cast<std::uint64_t>(header.oldSize),
        static_cast<std::uint64_t>(header.newSize), header.oldTimeNs, header.markNs, header.stepNs};
    const FileNow fileNow {
        true, static_cast<std::uint64_t>(current.st_size), nanoseconds(current.st_mtim)};
    switch (judgeJournal(record, fileNow, std::int64_t {1000} * 1000 * 1000)) {
    case JournalVerdict::Untouched:
        removeJournal();
        return JournalRecovery::Removed;
    case JournalVerdict::Changed:
        return JournalRecovery::Changed;
    case JournalVerdict::AsTheSaveLeftIt:
        break;
    }
    if (restoreFromJournal(journal.get(), file.get()) != 0)
        return JournalRecovery::Changed;
    removeJournal();
    return JournalRecovery::RolledBack;
}

void setSaveStepHook(void (*hook)(int step))
{
    g_saveStepHook = hook;
    g_saveStep = 0;
}

void saveStepDone()
{
    if (g_saveStepHook != nullptr)
        g_saveStepHook(++g_saveStep);
}

int copyRange(int from, off_t fromOffset, int to, off_t toOffset, off_t length)
{
    loff_t in = fromOffset;
    loff_t out = toOffset;
    while (in < fromOffset + length) {
        const ssize_t n = ::copy_file_range(
            from, &in, to, &out, static_cast<std::size_t>(fromOffset + length - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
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

} // namespace dirpad::platform
