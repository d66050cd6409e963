// The journal of a save that overwrites a file where it lies (platform/journal.h), on Windows:
// held open without sharing by the save for as long as it runs, so that a journal that nobody
// holds open was left by a save that was cut off. It is beside the file, or in the folder for
// temporary files when the file's folder takes no new file. Until its header is written it is a
// save's temporary, so that a save cut off before that leaves only what the next save in the
// folder removes.
#pragma once

#include "platform/journal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <windows.h>

namespace dirpad::platform {

class SaveJournal : public Journal {
public:
    using Journal::Journal;

    // The journal of the open file `target` at `path` for a save that makes it `newSize` bytes
    // long; nothing, with `error` set, when it cannot be made whole.
    [[nodiscard]] static std::optional<SaveJournal> make(
        const std::string& path, HANDLE target, std::uint64_t newSize, int& error);
};

// Looks at the journal `path` and rolls its save back where one was cut off.
JournalRecovery recoverJournal(const std::string& path);

} // namespace dirpad::platform
