// The rule by which a journal of an in-place save that was cut off is judged, the same on every
// system: is its file as that save left it (then the old content goes back), untouched (then
// the journal only goes), or changed since by somebody else (then nothing is written back)?
// Times are in one unit of the caller's (nanoseconds on Linux, 100-nanosecond ticks on Windows),
// of which `unitsPerSecond` make a second.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dirpad::platform {

// What the journal recorded: the file's size and time before the save, the size the save gives
// it, the mark that the save puts back into the file's time after each step, and the time the
// last step began.
struct JournalRecord {
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::int64_t oldTime = 0;
    std::int64_t mark = 0;
    std::int64_t step = 0;
};

// The file as it is now.
struct FileNow {
    bool sameFile = false; // the file the journal names (device and inode, volume and index)
    std::uint64_t size = 0;
    std::int64_t time = 0;
};

enum class JournalVerdict { Untouched, AsTheSaveLeftIt, Changed };

[[nodiscard]] constexpr JournalVerdict judgeJournal(
    const JournalRecord& record, const FileNow& now, std::int64_t unitsPerSecond)
{
    if (!now.sameFile)
        return JournalVerdict::Changed;
    if (now.size == record.oldSize && now.time == record.oldTime)
        return JournalVerdict::Untouched;
    // The sizes a save passes through: the old, the new once reserved or cut, and the larger.
    const bool sizeOfTheSave = now.size == record.oldSize || now.size == record.newSize
        || now.size == std::max(record.oldSize, record.newSize);
    // The mark, or the mark cut down by a file system that keeps coarser times (FAT: 2 s); or a
    // time within a minute of the start of the step that was cut off before the mark went back.
    // A file's times come from the system's coarse clock, which may stand a tick behind the clock
    // that timed the step's start: a write just after it can carry a time just before it.
    const std::int64_t coarse = 2 * unitsPerSecond;
    const std::int64_t slack = 60 * unitsPerSecond;
    const bool timeOfTheSave = (now.time <= record.mark && record.mark - now.time < coarse)
        || (now.time + coarse > record.step && now.time - record.step <= slack);
    return sizeOfTheSave && timeOfTheSave ? JournalVerdict::AsTheSaveLeftIt
                                          : JournalVerdict::Changed;
}

} // namespace dirpad::platform
