// The files that a save makes beside the file it replaces: the new content before it takes the
// file's place, and a copy of the old content while a file is overwritten where it lies.
//
// The new content goes into an unnamed file (O_TMPFILE) where the file system allows it, and gets
// a name only for the instant before it is renamed over the target, so a save that is killed
// leaves nothing behind. Elsewhere it is a named file ".dirpad-save-XXXXXX" held under an
// open-file-description lock while it lives; a temporary that no live process holds is stale
// and is removed by the next save in that directory.
#pragma once

#include "platform/journal.h"
#include "platform/posix/descriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace dirpad::platform {

// The name that every temporary of a save starts with.
constexpr const char* kTemporaryPrefix = ".dirpad-save-";

// Removes the temporaries in `directory` that no live process holds. Returns how many went.
std::size_t removeStaleTemporaries(const std::string& directory);

enum class Naming { Unnamed, Named };

class SaveTemporary {
public:
    // A new, empty file in `directory`, or nothing when the directory takes none. `naming` is
    // what is tried first; an unnamed file falls back to a named one.
    [[nodiscard]] static std::optional<SaveTemporary> create(
        const std::string& directory, Naming naming = Naming::Unnamed);

    SaveTemporary(SaveTemporary&&) noexcept = default;
    SaveTemporary& operator=(SaveTemporary&&) = delete;
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;
    ~SaveTemporary();

    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] bool named() const { return !m_name.empty(); }

    // Puts the file in the place of `target` by a rename. Returns 0, or the errno of the step
    // that failed; the temporary then still exists until it is destroyed.
    [[nodiscard]] int replace(const std::string& target);

private:
    SaveTemporary(Descriptor fd, std::string directory, std::string name);
    [[nodiscard]] int giveName();

    Descriptor m_fd;
    std::string m_directory;
    std::string m_name; // the full path while the file has one; empty once it is gone or renamed
};

// The journal of a save that overwrites a file where it lies (platform/journal.h), on Linux: held
// under an open-file-description lock by the save for as long as it runs. It is beside the file,
// or, when the file's directory takes no new file, in the user's cache folder or else in the
// folder for temporary files. Until its header is written it is an unnamed file, or a save's
// temporary where the file system makes no unnamed files, so that a save cut off before that
// leaves nothing that the next save does not remove.
class SaveJournal : public Journal {
public:
    using Journal::Journal;

    // The journal of the open file `fd` at `path` (its stat `st`) for a save that makes it
    // `newSize` bytes long; nothing, with `error` set, when it cannot be made whole (no space,
    // no place to put it). `naming` is what is tried first, as for a SaveTemporary.
    [[nodiscard]] static std::optional<SaveJournal> make(const std::string& path, int fd,
        const struct stat& st, off_t newSize, int& error, Naming naming = Naming::Unnamed);
};

// Looks at the journal `name` in the directory `dirFd` and rolls its save back where one was cut
// off.
JournalRecovery recoverJournal(int dirFd, const char* name);

// Six letters or digits, different on each call, for a name that nobody else has chosen.
[[nodiscard]] std::string randomSuffix();

// Copies all of `from` into `to` from their starts and makes `to` exactly as long. Returns 0 or
// an errno.
[[nodiscard]] int copyWholeFile(int from, int to);
// Copies `length` bytes of `from` at `fromOffset` into `to` at `toOffset` (less where `from`
// ends first). Returns 0 or an errno.
[[nodiscard]] int copyRange(int from, off_t fromOffset, int to, off_t toOffset, off_t length);

// The folder that holds `path` ("." for a bare name).
[[nodiscard]] std::string directoryOf(const std::string& path);

// Flushes a directory's entries to disk, so that a rename or an unlink in it survives a crash.
void syncDirectory(const std::string& directory);

} // namespace dirpad::platform
