// The files that a save makes beside the file it replaces: the new content before it takes the
// file's place, and a copy of the old content while a file is overwritten where it lies.
//
// The new content goes into an unnamed file (O_TMPFILE) where the file system allows it, and gets
// a name only for the instant before it is renamed over the target, so a save that is killed
// leaves nothing behind. Elsewhere it is a named file ".dirpad-save-XXXXXX" held under an
// open-file-description lock while it lives; a temporary that no live process holds is stale
// and is removed by the next save in that directory.
#pragma once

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

// The journal of a save that overwrites a file where it lies: a copy of the old content, on disk
// before the first byte of the file is overwritten, and held under an open-file-description lock
// by the save for as long as it runs. A journal that no live process holds was left by a save
// that was cut off; recoverJournal() then writes the old content back into the file (its inode
// and links kept) and removes the journal, so that a kill at any moment leaves the old text or
// the new one, never a mix.
//
// It is "NAME.dirpad-old" beside the file ("NAME.dirpad-old-XXXXXX" when that name is taken),
// or, when the file's directory takes no new file, in the user's cache folder or else in the
// folder for temporary files. Until its header is written it is an unnamed file, or a save's
// temporary where the file system makes no unnamed files, so that no file under a journal's name
// is ever without a header and a save cut off before that leaves nothing that the next save does
// not remove. A header of one block comes first: what the file was (device,
// inode, size, modification time), the size the save gives it, and the state of the save; the
// old content follows, a clone sharing the file's blocks where the file system has reflinks, else
// a full copy. While the save writes, the file's modification time is put back to a mark after
// each step, so that a file that still carries the mark (or a time within the step that was cut
// off) is known to be as the save left it; any other time, size or inode means that the file was
// changed since, and the journal is then never written back.
class SaveJournal {
public:
    // The journal of the open file `fd` at `path` (its stat `st`) for a save that makes it
    // `newSize` bytes long; nothing, with `error` set, when it cannot be made whole (no space,
    // no place to put it). `naming` is what is tried first, as for a SaveTemporary.
    [[nodiscard]] static std::optional<SaveJournal> make(const std::string& path, int fd,
        const struct stat& st, off_t newSize, int& error, Naming naming = Naming::Unnamed);

    SaveJournal(SaveJournal&&) noexcept = default;
    SaveJournal& operator=(SaveJournal&&) = delete;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;
    // Keeps the journal: only discard() and finish() remove it.
    ~SaveJournal() = default;

    // Whether the old content shares the file's blocks: the file system clones files.
    [[nodiscard]] bool cloned() const { return m_cloned; }
    [[nodiscard]] const std::string& path() const { return m_path; }

    // Around every step that changes the file `fd`: before it, the time the step starts is noted
    // in the journal; after it, the file's modification time goes back to the mark.
    void beginStep();
    void endStep(int fd);
    // Writes the old content back into the open file `fd`, with its old time. Returns 0 or an
    // errno.
    [[nodiscard]] int restoreInto(int fd) const;
    // The new content is whole and on disk in `fd`: the journal says so, the file gets the time
    // of now, and the journal goes.
    void finish(int fd);
    // Removes the journal: the old content is back, or the file was never touched.
    void discard();

private:
    SaveJournal(Descriptor fd, std::string path, bool cloned);

    Descriptor m_fd;
    std::string m_path;
    bool m_cloned;
};

// What recoverJournal() found.
enum class JournalRecovery {
    None, // no journal of ours, or one that is not complete enough to be read
    Removed, // the save had not touched the file yet, or had finished: the journal went
    RolledBack, // the file has its old content back and the journal went
    Held, // a live save holds the journal (or the file): nothing was done
    Changed, // the file changed after the save was cut off: the journal is kept
};

// The name of the journal of the file `path` beside it: "NAME.dirpad-old".
[[nodiscard]] std::string journalNameOf(const std::string& path);
// A name for a journal that is kept: `name` with a random suffix.
[[nodiscard]] std::string keptJournalName(const std::string& name);
// Is `name` the name of a save's journal?
[[nodiscard]] bool isJournalName(std::string_view name);
// Looks at the journal `name` in the directory `dirFd` and rolls its save back where one was cut
// off.
JournalRecovery recoverJournal(int dirFd, const char* name);

// Calls the fault-injection hook of the tests, if one is set, with the number of the step of a
// save that has just completed.
void saveStepDone();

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
