// The names of a save's journal, the same rule on every system: the journal of a file, the file of
// a journal, and which names in a listing are journals (a kept one too, under the suffix this
// system gives it).
#include "platform/file_primitives.h"
#include "platform/journal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using dirpad::platform::isJournalName;
using dirpad::platform::journalNameOf;
using dirpad::platform::journalTargetOf;
namespace file = dirpad::platform::file;

TEST(journal_names, a_journal_and_its_file_lead_to_each_other)
{
    for (const std::string target : {"text", "a.b.txt", "dir/text.dirpad-old.txt"}) {
        SCOPED_TRACE(target);
        const std::string journal = journalNameOf(target);
        EXPECT_EQ(journal, target + ".dirpad-old");
        EXPECT_TRUE(isJournalName(journal));
        EXPECT_EQ(journalTargetOf(journal), target);
        // A journal that is kept aside is still known for one, and still names its file.
        for (const int attempt : {0, 1, 99}) {
            const std::string kept = journal + file::keptSuffix(attempt);
            EXPECT_TRUE(isJournalName(kept)) << kept;
            EXPECT_EQ(journalTargetOf(kept), target) << kept;
        }
    }
}

TEST(journal_names, other_names_are_no_journals)
{
    const std::string kept(file::kKeptSuffixLength, 'x');
    const struct {
        std::string name;
        bool journal;
    } cases[] = {
        {"text.dirpad-old", true},
        {"text.dirpad-old-" + kept, true},
        {".dirpad-old", false}, // no file's name before it
        {"text.dirpad-old-" + kept + "x", false},
        {"text.dirpad-old-" + kept.substr(1), false},
        {"text.dirpad-old+" + kept, false},
        {"text.dirpad-older", false},
        {"text.dirpad-save-" + kept, false},
        {"text", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isJournalName(c.name), c.journal) << c.name;
}

} // namespace
