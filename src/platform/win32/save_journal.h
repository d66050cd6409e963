// The journal of a save that overwrites a file where it lies, on Windows: a copy of the old
// content, on disk before the first byte of the file is overwritten, and held open without
// sharing by the save for as long as it runs. A journal that nobody holds open was left by a
// save that was cut off; recoverJournal() then writes the old content back into the file and
// removes the journal, so that a kill at any moment leaves the old text or the new one, never a
// mix.
//
// It is "NAME.dirpad-old" beside the file ("NAME.dirpad-old-XXXX" when that name is taken), or
// in the folder for temporary files when the file's folder takes no new file. Until its header is
// written it is a save's temporary, so that no file under a journal's name is ever without a
// header, and a save cut off before that leaves only what the next save in the folder removes.
// A header of one block comes first: what the file was (volume, file index, size, last write time),
// the size the save gives it, and the state of the save; the old content follows. While the save
// writes, the file's last write time is put back to a mark after each step, so that a file that
// still carries the mark (or a time within the step that was cut off) is known to be as the save
// left it; any other time, size or identity means that the file was changed since, and the journal
// is then never written back.
#pragma once

#include "platform/win32/handle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <windows.h>

namespace dirpad::platform {

class SaveJournal {
public:
    // The journal of the open file `target` at `path` for a save that makes it `newSize` bytes
    // long; nothing, with `error` set, when it cannot be made whole.
    [[nodiscard]] static std::optional<SaveJournal> make(
        const std::string& path, HANDLE target, std::uint64_t newSize, int& error);

    SaveJournal(SaveJournal&&) noexcept = default;
    SaveJournal& operator=(SaveJournal&&) = delete;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;
    // Keeps the journal: only discard() and finish() remove it.
    ~SaveJournal() = default;

    // Around every step that changes the file: before it, the time the step starts is noted in
    // the journal; after it, the file's last write time goes back to the mark.
    void beginStep();
    void endStep(HANDLE target);
    // Writes the old content back into `target`, with its old time. Returns 0 or an error code.
    [[nodiscard]] int restoreInto(HANDLE target) const;
    // The new content is whole and on disk: the journal says so, and goes.
    void finish();
    // Removes the journal: the old content is back.
    void discard();

private:
    SaveJournal(Handle file, std::string path);

    Handle m_file;
    std::string m_path;
};

// Writes `pieces` over `target` from its start in steps, each noted in `journal`. Returns 0 or
// an error code.
[[nodiscard]] int writeInSteps(
    HANDLE target, std::span<const std::string_view> pieces, SaveJournal& journal);

enum class JournalRecovery { None, Removed, RolledBack, Held, Changed };

// The journal of the file `path` beside it: "NAME.dirpad-old".
[[nodiscard]] std::string journalPathOf(const std::string& path);
// Is `name` the name of a save's journal?
[[nodiscard]] bool isJournalName(std::string_view name);
// Looks at the journal `path` and rolls its save back where one was cut off.
JournalRecovery recoverJournal(const std::string& path);

// Calls the fault-injection hook of the tests, if one is set, with the number of the step of a
// save that has just completed.
void saveStepDone();

} // namespace dirpad::platform
