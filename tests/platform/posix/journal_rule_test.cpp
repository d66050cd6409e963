// How a journal left by a save that was cut off is judged: the file untouched, as the save left
// it, or changed since by somebody else.
#include "platform/journal_rule.h"

#include <gtest/gtest.h>

namespace {

using dirpad::platform::FileNow;
using dirpad::platform::JournalRecord;
using dirpad::platform::JournalVerdict;

TEST(journal_rule, tells_the_saves_state_from_another_programs_change)
{
    constexpr std::int64_t kSecond = 1000;
    // Old 100 bytes at time 5 s; the save makes 300 bytes; mark 1000 s, last step begun at 1010 s.
    const JournalRecord record {100, 300, 5 * kSecond, 1000 * kSecond, 1010 * kSecond};
    struct Row {
        const char* name;
        FileNow now;
        JournalVerdict verdict;
    };
    const Row rows[] = {
        {"not touched yet", {true, 100, 5 * kSecond}, JournalVerdict::Untouched},
        {"old size with the mark", {true, 100, 1000 * kSecond}, JournalVerdict::AsTheSaveLeftIt},
        {"reserved, with the mark", {true, 300, 1000 * kSecond}, JournalVerdict::AsTheSaveLeftIt},
        {"the mark cut down to whole seconds", {true, 300, 999 * kSecond + 1},
            JournalVerdict::AsTheSaveLeftIt},
        {"written, cut off before the mark went back", {true, 300, 1011 * kSecond},
            JournalVerdict::AsTheSaveLeftIt},
        {"written just after the step began, timed by the coarse clock a tick before it",
            {true, 300, 1010 * kSecond - 4}, JournalVerdict::AsTheSaveLeftIt},
        {"written seconds before the step began", {true, 300, 1005 * kSecond},
            JournalVerdict::Changed},
        {"another file in its place", {false, 300, 1000 * kSecond}, JournalVerdict::Changed},
        {"a size no step of the save has", {true, 42, 1000 * kSecond}, JournalVerdict::Changed},
        {"written long after the step", {true, 300, 1200 * kSecond}, JournalVerdict::Changed},
        {"a time before the save but not the old one", {true, 100, 900 * kSecond},
            JournalVerdict::Changed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(judgeJournal(record, row.now, kSecond), row.verdict);
    }
}

} // namespace
