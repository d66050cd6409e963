/*
 * Overwrites a file in place while its old content can still be put back, and puts it back after a
 * failed or cut-off save. overwriteUnderJournal() makes its changes as steps of a Journal, which
 * notes when a step starts and then resets the file's time to the mark; recoverJournal() hands
 * those header fields to judgeJournal() to decide whether a rollback is allowed. Both paths
 * restore through restoreFromJournal().
 */
#include "platform/journal.h"

namespace dirpad::platform {

namespace {

constexpr std::string_view kJournalInfix = ".dirpad-old";
// The most that one step of an overwrite writes.
constexpr std::size_t kJournalStep = std::size_t {32} << 20;

// The save's fault-injection hook (tests only).
void (*g_saveStepHook)(int) = nullptr;
int g_saveStep = 0;

// False for a failed read, a file shorter than the header or another magic; the fields of `header`
// must not be used then.
bool readHeader(NativeFile journal, JournalHeader& header)
{
    std::size_t got = 0;
    return file::readAt(journal, 0, &header, sizeof header, got) == 0 && got == sizeof header
        && header.magic == kJournalMagic;
}

// One field of the header rewritten in place.
template <class Field> void writeField(NativeFile journal, const Field& field, std::size_t offset)
{
    (void)file::writeAt(journal, offset, &field, sizeof field);
}

int restoreFromJournal(NativeFile journal, NativeFile target)
{
    JournalHeader header;
    if (!readHeader(journal, header))
        return file::badDataError();
    bool cloned = false;
    if (const int error
        = file::cloneOrCopy(journal, kJournalHeaderSize, target, 0, header.oldSize, cloned))
        return error;
    // The file may have grown before the save stopped: with 10 old bytes and 15 on disk, the copy
    // replaces the first 10 and this drops the other 5.
    if (const int error = file::cut(target, header.oldSize))
        return error;
    // Comes after the copy and the cut, because both change the modification time.
    file::setTime(target, header.oldTime);
    return file::sync(target);
}

} // namespace

std::uint64_t totalSize(std::span<const std::string_view> pieces)
{
    std::uint64_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    return size;
}

JournalHeader journalHeader(std::uint64_t volume, std::uint64_t index, std::uint64_t oldSize,
    std::int64_t oldTime, std::uint64_t newSize)
{
    JournalHeader header;
    header.volume = volume;
    header.index = index;
    header.oldSize = oldSize;
    header.newSize = newSize;
    header.oldTime = oldTime;
    header.mark = file::now();
    // Copied from the mark, not read from the clock again, so the two start out equal.
    header.step = header.mark;
    return header;
}

std::string journalNameOf(std::string_view file)
{
    return std::string(file).append(kJournalInfix);
}

// Cuts at the last infix, so "a.dirpad-old.dirpad-old" gives "a.dirpad-old"; a name without the
// infix comes back whole.
std::string journalTargetOf(std::string_view journal)
{
    return std::string(journal.substr(0, journal.rfind(kJournalInfix)));
}

// With a suffix length of 6, "a.dirpad-old" and "a.dirpad-old-" plus six characters pass; a bare
// ".dirpad-old" does not, as no file name precedes it.
bool isJournalName(std::string_view name)
{
    const std::size_t at = name.rfind(kJournalInfix);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view rest = name.substr(at + kJournalInfix.size());
    return rest.empty() || (rest.size() == 1 + file::kKeptSuffixLength && rest[0] == '-');
}

int writeJournalHeader(NativeFile journal, const JournalHeader& header)
{
    return file::writeAt(journal, 0, &header, sizeof header);
}

Journal::Journal(OwnedFile file, std::string path, bool cloned)
    : m_file(std::move(file))
    , m_path(std::move(path))
    , m_cloned(cloned)
{
}

void Journal::beginStep()
{
    writeField(m_file.get(), file::now(), offsetof(JournalHeader, step));
}

void Journal::endStep(NativeFile target)
{
    // The mark is read back from the journal, as the object keeps no copy; if that fails, the
    // file's time stays as the step left it.
    JournalHeader header;
    if (readHeader(m_file.get(), header))
        file::setTime(target, header.mark);
    saveStepDone();
}

int Journal::restoreInto(NativeFile target) const
{
    return restoreFromJournal(m_file.get(), target);
}

void Journal::finish(NativeFile target)
{
    // Done is written before the file's time leaves the mark: a kill in between then finds a
    // finished save, not an Active journal beside a file that looks changed.
    writeField(m_file.get(), static_cast<std::uint64_t>(JournalState::Done),
        offsetof(JournalHeader, state));
    saveStepDone();
    file::setTimeToNow(target);
    discard();
}

void Journal::discard()
{
    if (m_path.empty())
        return;
    file::removeOpen(m_file, m_path);
    // The empty path makes a second call do nothing.
    m_path.clear();
}

int overwriteUnderJournal(NativeFile target, std::uint64_t oldSize,
    std::span<const std::string_view> pieces, Journal& journal)
{
    const std::uint64_t size = totalSize(pieces);
    int error = 0;
    // The new size is reserved before the first byte of the old content is overwritten.
    if (size > oldSize)
        error = journal.step(target, [&] { return file::reserve(target, size); });
    if (error == 0)
        error = file::writeInSteps(target, pieces, kJournalStep, journal);
    // Needed when the text shrinks: 60 bytes written over 100 would leave 40 old ones at the end.
    if (error == 0)
        error = journal.step(target, [&] { return file::cut(target, size); });
    if (error == 0)
        error = file::sync(target);
    // The journal may go only after the sync has succeeded, since until then it holds the one
    // dependable copy of the old content.
    if (error == 0)
        journal.finish(target);
    // After a failed step the journal goes only once the old content is back in the file.
    else if (journal.restoreInto(target) == 0)
        journal.discard();
    // The failed step's error is returned even when the old content was restored.
    return error;
}

JournalRecovery recoverJournal(JournalOpener& opener)
{
    JournalHeader header;
    if (const std::optional<JournalRecovery> refused = opener.openJournal(header))
        return *refused;
    if (header.state != static_cast<std::uint64_t>(JournalState::Active)) {
        // Cut off while the journal was made (the file was not touched yet), or after the new
        // content was whole.
        opener.removeJournal();
        return JournalRecovery::Removed;
    }
    FileNow now;
    if (const std::optional<JournalRecovery> refused = opener.openTarget(header, now))
        return *refused;
    const JournalRecord record {
        header.oldSize, header.newSize, header.oldTime, header.mark, header.step};
    switch (judgeJournal(record, now, file::kTimeUnitsPerSecond)) {
    case JournalVerdict::Untouched:
        opener.removeJournal();
        return JournalRecovery::Removed;
    case JournalVerdict::Changed:
        return JournalRecovery::Changed;
    case JournalVerdict::AsTheSaveLeftIt:
        break;
    }
    // A failed restore is answered as Changed too, so the journal stays and recoverAndKeep() gives
    // it a name of its own.
    if (restoreFromJournal(opener.journal(), opener.target()) != 0)
        return JournalRecovery::Changed;
    opener.removeJournal();
    return JournalRecovery::RolledBack;
}

void setSaveStepHook(void (*hook)(int step))
{
    g_saveStepHook = hook;
    // Numbering restarts with each hook set, so the first step it hears of is 1.
    g_saveStep = 0;
}

void saveStepDone()
{
    if (g_saveStepHook != nullptr)
        g_saveStepHook(++g_saveStep);
}

} // namespace dirpad::platform
