// The journal of a save that overwrites a file where it lies, the same on every system: a copy of
// the old content, on disk before the first byte of the file is overwritten, and held by the save
// for as long as it runs (under a lock on Linux, open without sharing on Windows). A journal that
// no live save holds was left by a save that was cut off; recoverJournal() then writes the old
// content back into the file and removes the journal, so that a kill at any moment leaves the old
// text or the new one, never a mix.
//
// It is "NAME.dirpad-old" beside the file ("NAME.dirpad-old-" and a suffix when that name is
// taken), or elsewhere when the file's folder takes no new file (posix/save_files.h and
// win32/save_journal.h tell where). Until its header is written it has no name of a journal, so
// that no file under a journal's name is ever without a header. A header of one block comes
// first: what the file was (volume and file index, size, modification time), the size the save
// gives it, and the state of the save; the old content follows, a clone sharing the file's blocks
// where the file system has reflinks, else a full copy. While the save writes, the file's
// modification time is put back to a mark after each step, so that a file that still carries the
// mark (or a time within the step that was cut off) is known to be as the save left it; any other
// time, size or identity means that the file was changed since (journal_rule.h), and the journal
// is then never written back.
#pragma once

#include "platform/file_io.h"
#include "platform/file_primitives.h"
#include "platform/journal_rule.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dirpad::platform {

// The journal's first block. The old content follows it, at an offset that a clone can reach.
constexpr std::uint64_t kJournalHeaderSize = 4096;
constexpr std::array<char, 16> kJournalMagic
    = {'d', 'i', 'r', 'p', 'a', 'd', '-', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '\0', '\1'};

enum class JournalState : std::uint64_t { Copying = 1, Active = 2, Done = 3 };

struct JournalHeader {
    std::array<char, 16> magic = kJournalMagic;
    std::uint64_t state = static_cast<std::uint64_t>(JournalState::Copying);
    std::uint64_t volume = 0; // the device on Linux, the volume's serial number on Windows
    std::uint64_t index = 0; // the inode, the file index
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::int64_t oldTime = 0;
    std::int64_t mark = 0;
    std::int64_t step = 0;
};

// The header of a journal of a save that makes the file `newSize` bytes long: its mark and the
// start of its first step are now.
[[nodiscard]] JournalHeader journalHeader(std::uint64_t volume, std::uint64_t index,
    std::uint64_t oldSize, std::int64_t oldTime, std::uint64_t newSize);

// The name of the journal of the file `file` (a name or a path): "NAME.dirpad-old".
[[nodiscard]] std::string journalNameOf(std::string_view file);
// The file whose journal `journal` is.
[[nodiscard]] std::string journalTargetOf(std::string_view journal);
// Is `name` the name of a save's journal, kept or not?
[[nodiscard]] bool isJournalName(std::string_view name);

// An open journal, held by the save that made it.
class Journal {
public:
    Journal(OwnedFile file, std::string path, bool cloned);
    Journal(Journal&&) noexcept = default;
    Journal& operator=(Journal&&) = delete;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Keeps the journal: only discard() and finish() remove it.
    ~Journal() = default;

    // Whether the old content shares the file's blocks: the file system clones files.
    [[nodiscard]] bool cloned() const { return m_cloned; }
    [[nodiscard]] const std::string& path() const { return m_path; }

    // Around every step that changes the file `target`: before it, the time the step starts is
    // noted in the journal; after it, the file's modification time goes back to the mark.
    void beginStep();
    void endStep(NativeFile target);
    template <class Work> [[nodiscard]] int step(NativeFile target, Work work)
    {
        beginStep();
        const int error = work();
        endStep(target);
        return error;
    }
    // Writes the old content back into `target`, with its old time. Returns 0 or an error.
    [[nodiscard]] int restoreInto(NativeFile target) const;
    // The new content is whole and on disk in `target`: the journal says so, the file gets the
    // time of now, and the journal goes.
    void finish(NativeFile target);
    // Removes the journal: the old content is back, or the file was never touched.
    void discard();

private:
    OwnedFile m_file;
    std::string m_path;
    bool m_cloned;
};

// Fills the new journal `journal` of the file `target`: its header, then its name by `giveName`
// (0 or an error), then the old content and the state Active, each on disk before the next.
// Returns 0 or an error; the journal is then the caller's to remove.
template <class GiveName>
[[nodiscard]] int fillJournal(
    NativeFile journal, NativeFile target, JournalHeader header, GiveName giveName, bool& cloned);

// Overwrites the open file `target`, `oldSize` bytes long, with `pieces` where it lies while
// `journal` holds its old content: the new size reserved, the pieces in steps, the file cut after
// them and put on disk; then the journal goes. A step that fails puts the old content back, and
// the journal goes only once it is. Returns 0 or the error of the step that failed.
[[nodiscard]] int overwriteUnderJournal(NativeFile target, std::uint64_t oldSize,
    std::span<const std::string_view> pieces, Journal& journal);

enum class JournalRecovery {
    None, // no journal of ours, or one that is not complete enough to be read
    Removed, // the save had not touched the file yet, or had finished: the journal went
    RolledBack, // the file has its old content back and the journal went
    Held, // a live save holds the journal (or the file): nothing was done
    Changed, // the file changed after the save was cut off: the journal is kept
};

// What a system does to look at a journal that a save may have left.
class JournalOpener {
public:
    virtual ~JournalOpener() = default;
    // Opens and holds the journal and reads its header; nothing when that went, else the answer.
    [[nodiscard]] virtual std::optional<JournalRecovery> openJournal(JournalHeader& header) = 0;
    // Opens and holds the file that the journal `header` names, as it is `now`; nothing when it
    // is the same file, else the answer.
    [[nodiscard]] virtual std::optional<JournalRecovery> openTarget(
        const JournalHeader& header, FileNow& now)
        = 0;
    [[nodiscard]] virtual NativeFile journal() const = 0;
    [[nodiscard]] virtual NativeFile target() const = 0;
    virtual void removeJournal() = 0;
};

// Looks at the journal that `opener` opens and rolls its save back where one was cut off.
JournalRecovery recoverJournal(JournalOpener& opener);

// Rolls back the save of `file` that was cut off, whose journal is `journal`, by `recover`; a
// journal that is kept goes under a name of its own, where the next save's journal does not take
// its place.
template <class Recover>
[[nodiscard]] InterruptedSave recoverAndKeep(const std::string& journal, Recover recover);

// Calls the fault-injection hook of the tests, if one is set, with the number of the step of a
// save that has just completed.
void saveStepDone();

// --- The templates' bodies.

[[nodiscard]] int writeJournalHeader(NativeFile journal, const JournalHeader& header);

template <class GiveName>
int fillJournal(
    NativeFile journal, NativeFile target, JournalHeader header, GiveName giveName, bool& cloned)
{
    cloned = false;
    int error = writeJournalHeader(journal, header);
    // The journal takes its name once its header is whole.
    if (error == 0)
        error = giveName();
    if (error == 0) {
        error = file::cloneOrCopy(target, 0, journal, kJournalHeaderSize, header.oldSize, cloned);
        saveStepDone();
    }
    if (error == 0)
        error = file::sync(journal);
    if (error == 0) {
        header.state = static_cast<std::uint64_t>(JournalState::Active);
        error = writeJournalHeader(journal, header);
    }
    if (error == 0)
        error = file::sync(journal);
    return error;
}

template <class Recover> InterruptedSave recoverAndKeep(const std::string& journal, Recover recover)
{
    if (recover() != JournalRecovery::Changed)
        return {};
    InterruptedSave kept {true, journal};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string renamed = journal + file::keptSuffix(attempt);
        const int error = file::renameNoReplace(journal, renamed);
        if (error == 0)
            kept.journal = renamed;
        if (error != file::nameTakenError())
            break;
    }
    return kept;
}

} // namespace dirpad::platform
