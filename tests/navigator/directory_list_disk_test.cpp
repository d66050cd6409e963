// The directory list model on real temporary directories of this machine.
#include "base/exceptions.h"
#include "navigator/directory_list.h"
#include "support/locale_scope.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dirpad::navigator;
using dirpad::CodePage;
using dirpad::EInOutError;
namespace fs = std::filesystem;

namespace {

// Records each directory it is told of, in order, so that a test can check both the values and the
// number of calls.
struct Follower : DirectoryFollower {
    void changeDirectory(const std::string& directory) override { given.push_back(directory); }
    std::vector<std::string> given;
};

class DirectoryListDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.valid());
        m_base = m_temp.path();
    }
    std::vector<std::string> texts(const DirectoryList& list) const
    {
        std::vector<std::string> result;
        for (const DirectoryEntry& entry : list.entries())
            result.push_back(entry.text);
        return result;
    }
    // The directory reaches the list only through the current directory, as neither the
    // constructor nor rebuild takes it; so current_path must come first. The change is
    // process-wide and outlasts this call.
    DirectoryList startIn(const fs::path& directory)
    {
        fs::current_path(directory);
        DirectoryList list(
            dirpad::platform::systemFileSystem(), PathSyntax::posix(CodePage::current()));
        list.rebuild();
        return list;
    }

    // Constructed before SetUp and destroyed after the other two members, so the locale scope
    // spans every CodePage::current() call of the fixture.
    dirpad::testing::LocaleScope m_locale {"C.UTF-8"};
    dirpad::testing::TempDir m_temp {"dirlist"};
    fs::path m_base;
};

TEST_F(DirectoryListDiskTest, lists_ancestors_and_the_directories_a_user_can_walk_into)
{
    const fs::path notes = m_base / "notes";
    // The twins differ only in case, so the test needs a case-sensitive file system.
    for (const char* name : {"Zeta", "alpha", "Alpha", ".hidden"})
        fs::create_directories(notes / name);
    std::ofstream(notes / "file.txt") << "x";
    fs::create_directory_symlink(notes / "Zeta", notes / "linkdir");
    fs::create_symlink(notes / "loop", notes / "loop"); // a link to itself never resolves
    fs::create_symlink(notes / "file.txt", notes / "linkfile");
    fs::create_symlink(notes / "missing", notes / "dangling");

    DirectoryList list = startIn(notes);
    std::vector<std::string> expected {"/"};
    for (const auto& part : fs::relative(notes, "/"))
        expected.push_back(part.string());
    // For notes at /tmp/x/notes the path entries are "/", "tmp", "x" and "notes": pathEntries is
    // 4, the current directory is entry 3 and the first subdirectory is entry 4.
    const std::size_t pathEntries = expected.size();
    // The comparison is exact, so .hidden, the files and the links that lead to no directory must
    // all be absent.
    for (const char* name : {"alpha", "Alpha", "linkdir", "Zeta"})
        expected.push_back(name);
    std::vector<std::string> listed = texts(list);
    // The case twins sort together; which of the two comes first is the collation's affair.
    ASSERT_EQ(listed.size(), expected.size());
    // Only the local copy is put in order. The size check above ensures that both indexes exist.
    if (listed[pathEntries] == "Alpha")
        std::swap(listed[pathEntries], listed[pathEntries + 1]);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(list.selected(), pathEntries - 1);
    EXPECT_EQ(list.entries()[pathEntries - 1].glyph, Glyph::CurrentFolder);
    EXPECT_EQ(list.pathOf(1), "/" + expected[1]);

    Follower follower;
    list.setFollower(&follower);
    // The twins take the two places before linkdir in either order, so its index is the same
    // without the swap.
    list.select(pathEntries + 2); // linkdir
    list.openSelectedEntry();
    // The current directory is spelled as the system gives it: the directory the link leads to.
    EXPECT_EQ(list.directory(), (notes / "Zeta").string());
    EXPECT_EQ(fs::current_path(), notes / "Zeta");
    EXPECT_EQ(follower.given, std::vector<std::string> {(notes / "Zeta").string()});
}

TEST_F(DirectoryListDiskTest, vanished_directory_fails_keeps_its_entry_and_retries)
{
    fs::create_directories(m_base / "gone");
    DirectoryList list = startIn(m_base);
    Follower follower;
    list.setFollower(&follower);
    const std::size_t gone = list.entries().size() - 1;
    // Removed after the list was read, so the list still shows an entry whose directory no longer
    // exists.
    fs::remove(m_base / "gone");
    list.select(gone);
    try {
        list.openSelectedEntry();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(), "File not found");
    }
    // A failed open must change nothing: not the selection, the list's directory or the process's,
    // and the follower hears nothing.
    EXPECT_EQ(list.selected(), gone);
    EXPECT_EQ(list.directory(), m_base.string());
    EXPECT_EQ(fs::current_path(), m_base);
    EXPECT_TRUE(follower.given.empty());

    fs::create_directory(m_base / "gone");
    // Opens the same entry again without a new rebuild or select, which works only if the failure
    // left the selection in place.
    list.openSelectedEntry();
    EXPECT_EQ(list.directory(), (m_base / "gone").string());
    EXPECT_EQ(follower.given.size(), 1u);
}

// Child exit codes of the unprivileged check below.
enum Outcome {
    Passed = 0,
    // The codes count up from here, so NoError is 11 and DropFailed is 15. Starting at 10 keeps
    // them apart from the common exit code 1.
    WrongMessage = 10,
    NoError,
    MovedOnDenial,
    ReadableFailed,
    ListedUnreadable,
    DropFailed
};

// Runs in a child that has given up root, since root passes every permission bit.
Outcome enterAsUnprivilegedUser(const fs::path& base)
{
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Setting the real, effective and saved ids together leaves no way back to root.
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0))
        return DropFailed;
    if (::chdir(base.c_str()) != 0)
        return DropFailed;
    DirectoryList list(
        dirpad::platform::systemFileSystem(), PathSyntax::posix(CodePage::current()));
    list.rebuild();
    try {
        list.goToDirectory((base / "closed").string());
        return NoError;
    } catch (const EInOutError& e) {
        if (e.message() != "File access denied")
            return WrongMessage;
    }
    if (list.directory() != base.string())
        return MovedOnDenial;
    list.goToDirectory((base / "unreadable").string());
    if (list.directory() != (base / "unreadable").string())
        return ReadableFailed;
    // With nothing listed below the current directory, the selected entry is the last: 4 entries
    // go with selection 3. Without a selection the maximum of size_t plus 1 wraps to 0, which
    // matches no list that has entries.
    if (list.entries().size() != list.selected().value_or(std::size_t(-1)) + 1)
        return ListedUnreadable;
    return Passed;
}

TEST_F(DirectoryListDiskTest, directory_that_may_not_be_entered_is_access_denied)
{
    // The child needs the execute bit on m_base to reach the directories below it once it is
    // another user.
    fs::permissions(m_base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directories(m_base / "closed" / "inside");
    // The inner directory gives the list something to show, so its absence proves that the
    // contents could not be read.
    fs::create_directories(m_base / "unreadable" / "inside");
    fs::permissions(m_base / "closed", fs::perms::owner_all);
    // For others, execute without read means that the directory can be entered but not listed.
    fs::permissions(m_base / "unreadable", fs::perms::owner_all | fs::perms::others_exec);
    if (::geteuid() == 0 && ::access("/tmp", X_OK) != 0)
        GTEST_SKIP() << "cannot reach the temporary directory as an unprivileged user";
    // Giving up root cannot be undone and chdir affects the whole process, so both happen in a
    // child and the parent keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit runs no destructors or exit handlers, so the child neither touches the parent's m_temp
    // nor goes on with the other tests.
    if (child == 0)
        ::_exit(enterAsUnprivilegedUser(m_base));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == DropFailed)
        GTEST_SKIP() << "could not give up root (setresuid to 65534) to test permission bits";
    // On failure the printed number names the step: 12, for example, is MovedOnDenial.
    EXPECT_EQ(WEXITSTATUS(status), Passed);
}

} // namespace
