/*
 * Exercises the file list through its fills, masks, selection, type-ahead and directory changes,
 * first on a real temporary directory and then on a fake file system with Windows paths. Nothing
 * is read until windowCreated; after that a new mask or directory refills the list, clears the
 * selection and tells the observer. A refill that fails leaves entries and selection as they were.
 * The list starts in the file system's working directory, so tests enter or set one before they
 * create the window.
 */
#include "base/exceptions.h"
#include "navigator/file_list.h"
#include "support/fake_file_system.h"
#include "support/locale_scope.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using dirpad::CodePage;
using dirpad::navigator::FileList;
using dirpad::navigator::FileListObserver;
using dirpad::navigator::PathSyntax;
using dirpad::platform::systemFileSystem;
using dirpad::testing::FakeFileSystem;
using Names = std::vector<std::string>;

// Keeps one word for each call in the order received, so a test can compare the whole sequence and
// also notice calls that should not have come.
struct Recorder : FileListObserver {
    void busyStarted() override { events.push_back("busy"); }
    void busyEnded() override { events.push_back("idle"); }
    void changed() override { events.push_back("change"); }
    std::vector<std::string> events;
};

// A real temporary directory that the test enters; the old working directory comes back after.
class FileListTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test creates or removes files
    // in the directory the process happened to start in.
    void SetUp() override
    {
        ASSERT_TRUE(m_locale.ok());
        ASSERT_TRUE(m_temp.valid());
        ASSERT_TRUE(m_temp.enter());
        m_dir = m_temp.path();
    }
    void touch(const std::string& name, mode_t mode = 0644)
    {
        // A fatal failure leaves only this helper. The calling test carries on, and touchAll goes
        // on to the next name.
        ASSERT_TRUE(m_temp.touch(name, mode)) << name;
    }
    void touchAll(const Names& names)
    {
        for (const std::string& n : names)
            touch(n);
    }
    // A started list, as the window has it after it is first shown.
    std::unique_ptr<FileList> startedList()
    {
        auto list = std::make_unique<FileList>(
            systemFileSystem(), PathSyntax::posix(CodePage::current()));
        // Set before windowCreated, so the first fill is already recorded as one "change".
        list->setObserver(&m_recorder);
        list->windowCreated();
        return list;
    }
    dirpad::testing::LocaleScope m_locale {"C.UTF-8"};
    dirpad::testing::TempDir m_temp {"list"};
    std::string m_dir;
    // Lists are locals of the test bodies and die before the fixture, so the pointer given to
    // setObserver stays valid for as long as they live.
    Recorder m_recorder;
};

TEST_F(FileListTest, lists_only_plain_files_of_every_kind_of_entry)
{
    // The name with the byte \xFF is not valid UTF-8 and must still come back byte for byte. The
    // name with a leading dot is not listed.
    touchAll({"b.txt", "README", ".hidden",
        "bad\xFF"
        "name",
        "a.INI"});
    touch("readonly.txt", 0444);
    // Of the entries made from here on, only the link to a plain file is listed. Directories, the
    // fifo, the socket and links that lead to a directory, to nothing or to themselves are left
    // out.
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::mkdir(".hiddendir", 0755), 0);
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    ASSERT_EQ(::symlink("b.txt", "Link-to-file"), 0);
    ASSERT_EQ(::symlink("sub", "link-to-dir"), 0);
    ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(::symlink("loop", "loop"), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, and the copy stops one byte short of the array, so the path stays terminated.
    // The bind creates the directory entry, which remains after the socket is closed.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    (m_dir + "/socket").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    auto list = startedList();
    EXPECT_EQ(list->directory(), m_dir);
    // The order ignores letter case, so "Link-to-file" stands between "bad…" and "README", and
    // "README" comes before "readonly.txt" because "m" sorts before "o".
    EXPECT_EQ(list->entries().toVector(),
        (Names {"a.INI", "b.txt",
            "bad\xFF"
            "name",
            "Link-to-file", "README", "readonly.txt"}));
    EXPECT_EQ(list->selected(), std::nullopt);
    EXPECT_EQ(list->selectedFilePath(), "");
    EXPECT_EQ(m_recorder.events, Names {"change"});
}

// Columns as in tst_qdir's entryList_data: the files on disk, the mask, the list shown.
struct ListRow {
    const char* name;
    Names files;
    std::string mask;
    Names expected;
};

TEST_F(FileListTest, masks_and_sort_order_table)
{
    // Each pattern adds its own matches, so "win.ini" appears twice for "*.INI;win*", and the
    // merged names are then in one order whatever the order of the patterns. The last row fixes
    // the place of "_" (0x5F): it comes before "Z", as it does when letters are compared in lower
    // case ("z" is 0x7A), not in upper case ("Z" is 0x5A).
    const std::vector<ListRow> rows = {
        {"all files, case-insensitive order", {"b", "A", "c", "B.txt", "a.txt"}, "*.*",
            {"A", "a.txt", "b", "B.txt", "c"}},
        {"INI files alike", {"win.ini", "SYSTEM.INI", "notes.txt", "x.ini.bak", "INI"}, "*.INI",
            {"SYSTEM.INI", "win.ini"}},
        {"two patterns list a name twice", {"win.ini", "notes.txt"}, "*.INI;win*",
            {"win.ini", "win.ini"}},
        {"patterns in any order still sorted", {"a.c", "b.h", "c.c"}, "*.h;*.c",
            {"a.c", "b.h", "c.c"}},
        {"empty mask lists nothing", {"a", "b"}, "", {}},
        {"empty pattern adds nothing", {"a.c", "b"}, "*.c;", {"a.c"}},
        {"nothing matches", {"a", "b"}, "*.zip", {}},
        {"question mark", {"a1", "a22", "b3"}, "a?", {"a1"}},
        {"digits and punctuation", {"_z", "10", "9", "Z"}, "*", {"10", "9", "_z", "Z"}},
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one directory, so the files of the row before must go first or they would
        // be listed too.
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            std::filesystem::remove(e.path());
        touchAll(row.files);
        auto list = std::make_unique<FileList>(
            systemFileSystem(), PathSyntax::posix(CodePage::current()));
        // Given before the window exists, the mask is only kept, and the first fill then uses it.
        list->setMask(row.mask);
        list->windowCreated();
        EXPECT_EQ(list->entries().toVector(), row.expected);
    }
}

TEST_F(FileListTest, selection_gives_the_path_and_each_refill_clears_it)
{
    touchAll({"a.ini", "b.txt"});
    auto list = startedList();
    list->select(1);
    EXPECT_EQ(list->selectedFilePath(), m_dir + "/b.txt");
    list->select(1);
    // One change comes from the first fill and one from the first select(1).
    EXPECT_EQ(m_recorder.events, (Names {"change", "change"}))
        << "the same entry again is no change";
    std::filesystem::remove(m_dir + "/b.txt");
    // The path is put together from the list's directory and the stored name, without a look at
    // the disk.
    EXPECT_EQ(list->selectedFilePath(), m_dir + "/b.txt") << "a deleted file stays listed";

    EXPECT_TRUE(list->setMask("*.INI"));
    EXPECT_EQ(list->selected(), std::nullopt);
    EXPECT_EQ(list->selectedFilePath(), "");
    list->select(0);
    // No refill takes place, so the selection made just before survives.
    EXPECT_FALSE(list->setMask("*.INI")) << "the mask in force changes nothing";
    EXPECT_EQ(list->selected(), 0u);
    // Only "a.ini" is left under this mask, so position 5 is past the end. It clears the selection
    // instead of leaving entry 0 selected.
    list->select(5);
    EXPECT_EQ(list->selected(), std::nullopt) << "no entry there";
}

// Typed "bb", a pause, Backspace: the file list keeps "b" and chooses ba.txt.
TEST_F(FileListTest, type_ahead_follows_the_file_lists_rules)
{
    touchAll({"a.txt", "ba.txt", "bb.txt", "c.txt"});
    auto list = startedList();
    using dirpad::navigator::TypedKey;
    // The first entry that begins with "b" is "ba.txt" at 1. The second "b" makes the prefix "bb",
    // which only "bb.txt" at 2 matches.
    EXPECT_EQ(list->typeAhead(TypedKey::Text, "b", 0), 1U);
    EXPECT_EQ(list->typeAhead(TypedKey::Text, "b", 10), 2U);
    // This comes 1000 ms after the last key, and the pause does not empty the prefix before
    // Backspace takes its one character.
    EXPECT_EQ(list->typeAhead(TypedKey::Backspace, {}, 1010), 1U);
    EXPECT_EQ(list->selected(), std::nullopt) << "the view selects the entry, as a click does";
}

TEST_F(FileListTest, the_root_gets_no_second_separator)
{
    ASSERT_EQ(::chdir("/"), 0);
    auto list
        = std::make_unique<FileList>(systemFileSystem(), PathSyntax::posix(CodePage::current()));
    list->windowCreated();
    ASSERT_EQ(list->directory(), "/");
    // What lies in the root depends on the machine, and without a plain file there is no path to
    // check.
    if (list->entries().empty())
        GTEST_SKIP() << "the root holds no plain file";
    list->select(0);
    EXPECT_EQ(list->selectedFilePath(), "/" + std::string(list->entries()[0]));
}

TEST_F(FileListTest, change_of_directory)
{
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::mkdir("Sub2", 0755), 0);
    touchAll({"top.txt", "sub/inner.txt", "Sub2/second.txt"});
    auto list = startedList();
    list->select(0);

    // Returns false and does not refill, so the selection of entry 0 stays.
    EXPECT_FALSE(list->changeDirectory(m_dir)) << "the same directory";
    EXPECT_EQ(list->selected(), 0u);

    EXPECT_TRUE(list->changeDirectory("sub")) << "relative to the list's directory";
    EXPECT_EQ(list->directory(), m_dir + "/sub");
    EXPECT_EQ(list->entries().toVector(), Names {"inner.txt"});
    EXPECT_EQ(list->selected(), std::nullopt);

    // The working directory moved elsewhere still leaves relative paths to the list.
    ASSERT_EQ(::chdir("/"), 0);
    // Resolved against the list's own directory, this leads from "sub" up to m_dir. Against the
    // working directory it would have stayed at "/".
    EXPECT_TRUE(list->changeDirectory(".."));
    EXPECT_EQ(list->directory(), m_dir);

    // A directory removed meanwhile is skipped; the absolute path still works.
    ASSERT_TRUE(list->changeDirectory("sub"));
    std::filesystem::remove_all(m_dir + "/sub");
    EXPECT_TRUE(list->changeDirectory(m_dir + "/Sub2"));
    EXPECT_EQ(list->entries().toVector(), Names {"second.txt"});
}

TEST_F(FileListTest, other_letter_case_is_another_directory_on_a_case_sensitive_volume)
{
    // Both directories can exist only on a case-sensitive volume. Elsewhere the second mkdir fails
    // and the test stops here.
    ASSERT_EQ(::mkdir("A", 0755), 0);
    ASSERT_EQ(::mkdir("a", 0755), 0);
    touchAll({"A/upper.txt", "a/lower.txt"});
    auto list = startedList();
    ASSERT_TRUE(list->changeDirectory(m_dir + "/A"));
    // Paths that differ only in case must not be taken for the same directory here, or the list
    // would return false and go on showing "upper.txt".
    EXPECT_TRUE(list->changeDirectory(m_dir + "/a"));
    EXPECT_EQ(list->entries().toVector(), Names {"lower.txt"});
}

TEST_F(FileListTest, a_failed_change_of_directory_keeps_the_state)
{
    touchAll({"a.txt", "b.txt"});
    auto list = startedList();
    list->select(1);
    try {
        list->changeDirectory(m_dir + "/missing");
        FAIL() << "no error";
    } catch (const dirpad::EInOutError& e) {
        EXPECT_EQ(e.message(), "File not found");
    }
    // The new directory replaces the old one only once the change has succeeded, so directory,
    // entries and selection all still belong together.
    EXPECT_EQ(list->directory(), m_dir);
    EXPECT_EQ(list->entries().toVector(), (Names {"a.txt", "b.txt"}));
    EXPECT_EQ(list->selected(), 1u);
    // The path exists but is a file. Only the type of the exception is checked here, not its
    // message.
    EXPECT_THROW(list->changeDirectory(m_dir + "/a.txt"), dirpad::EInOutError);
}

TEST_F(FileListTest, a_removed_directory_fails_the_refill_and_keeps_the_entries)
{
    ASSERT_EQ(::mkdir("gone", 0755), 0);
    touchAll({"gone/a.INI", "gone/b.txt"});
    auto list = startedList();
    ASSERT_TRUE(list->changeDirectory("gone"));
    list->select(1);
    // The working directory is moved to one that stays, so the refill fails only because the list
    // reads its own directory, which is gone.
    ASSERT_EQ(::chdir(m_dir.c_str()), 0);
    std::filesystem::remove_all(m_dir + "/gone");
    m_recorder.events.clear();
    try {
        list->setMask("*.INI");
        FAIL() << "no error";
    } catch (const dirpad::EInOutError& e) {
        EXPECT_EQ(e.message(), "File not found");
    }
    // The mask is stored before the refill and not set back when that throws. Until the next fill
    // that works, the entries can thus disagree with it, as "b.txt" does here.
    EXPECT_EQ(list->mask(), "*.INI") << "the new mask stays";
    EXPECT_EQ(list->entries().toVector(), (Names {"a.INI", "b.txt"}));
    EXPECT_EQ(list->selected(), 1u);
    EXPECT_TRUE(m_recorder.events.empty()) << "no change, no cursor";
    // Moving on to a directory that exists still works.
    EXPECT_TRUE(list->changeDirectory(m_dir));
}

TEST_F(FileListTest, requests_before_the_window_exists_are_dropped)
{
    touchAll({"a.txt"});
    FileList list(systemFileSystem(), PathSyntax::posix(CodePage::current()));
    list.setObserver(&m_recorder);
    list.setMask("*.txt");
    // Neither this call nor setMask reads the directory or tells the observer. The one fill comes
    // from windowCreated.
    list.refill();
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(m_recorder.events.empty());
    list.windowCreated();
    EXPECT_EQ(list.entries().toVector(), Names {"a.txt"});
}

// The names in the order the search delivers them, and whether the hourglass shows.
struct BusyRow {
    const char* name;
    std::size_t count;
    bool reversed;
    bool busy;
};

TEST(file_list, hourglass_position_agrees_with_one_by_one_insertion)
{
    // A fixed seed makes every run use the same keys, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        Names keys;
        // Between 90 and 149 keys. With 100 or fewer no key can land at position 100, so such
        // rounds check the npos result.
        const std::size_t n = 90 + random() % 60;
        for (std::size_t i = 0; i < n; ++i)
            keys.push_back(std::to_string(random() % 80)); // duplicates on purpose
        std::size_t expected = std::string::npos;
        Names sorted;
        for (std::size_t i = 0; i < n && expected == std::string::npos; ++i) {
            // A key goes behind those equal to it, so duplicates count toward its position. The
            // keys are compared as text, which puts "10" before "9".
            const auto at = std::upper_bound(sorted.begin(), sorted.end(), keys[i]);
            if (at - sorted.begin() == 100)
                expected = i;
            sorted.insert(at, keys[i]);
        }
        // The result is an index in the order of delivery, not in the sorted list.
        EXPECT_EQ(FileList::firstInsertionLandingAt(keys, 100), expected);
    }
}

// Windows-style paths, a case-insensitive volume and a search that delivers names in a chosen
// order, one at a time: what this machine cannot produce.
FakeFileSystem windowsFileSystem()
{
    // The code page is read at this call, so each test sets its locale before it asks for the file
    // system.
    FakeFileSystem fs(PathSyntax::windows(CodePage::current()));
    fs.setVolumeFlags({true, false});
    return fs;
}

TEST(file_list, hourglass_shows_from_the_101st_sorted_name_and_goes_back)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    // Positions count from 0: the 100th sorted name lands at 99 and the 101st at 100, which brings
    // up the hourglass. Reversed names each land at 0, so even 300 of them never reach that
    // position.
    const std::vector<BusyRow> rows = {
        {"100 sorted names", 100, false, false},
        {"101 sorted names", 101, false, true},
        {"300 reversed names", 300, true, false},
    };
    for (const BusyRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeFileSystem fs = windowsFileSystem();
        Names files;
        for (std::size_t i = 0; i < row.count; ++i) {
            // Starting at 10000 keeps all numbers at five digits, so text order is number order.
            // Reversed, the 300 names run from f10300 down to f10001.
            const std::size_t number = 10000 + (row.reversed ? row.count - i : i);
            files.push_back(std::string("f").append(std::to_string(number)));
        }
        fs.addFiles("C:\\", files);
        fs.setWorkingDirectory("C:\\");
        Recorder recorder;
        FileList list(fs, PathSyntax::windows(CodePage::current()));
        list.setObserver(&recorder);
        list.windowCreated();
        EXPECT_EQ(list.entries().size(), row.count);
        // The hourglass is taken away before the change is reported.
        const Names expected = row.busy ? Names {"busy", "idle", "change"} : Names {"change"};
        EXPECT_EQ(recorder.events, expected);
    }
}

TEST(file_list, the_hourglass_comes_on_while_the_directory_is_still_being_read)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    FakeFileSystem fs = windowsFileSystem();
    Names files;
    for (int i = 0; i < 300; ++i)
        files.push_back("f" + std::to_string(10000 + i));
    fs.addFiles("C:\\", files);
    fs.setWorkingDirectory("C:\\");
    // A local class cannot use the test's local variables, so the file system is handed over as a
    // pointer. It must be set before windowCreated, since the fill calls busyStarted, which
    // dereferences it.
    struct BusyAt : FileListObserver {
        const FakeFileSystem* fs = nullptr;
        std::size_t deliveredAtBusy = 0;
        void busyStarted() override { deliveredAtBusy = fs->delivered(); }
    } observer;
    observer.fs = &fs;
    FileList list(fs, PathSyntax::windows(CodePage::current()));
    list.setObserver(&observer);
    list.windowCreated();
    ASSERT_EQ(list.entries().size(), 300u);
    // The 101st name is the first to land at position 100, and the call must come before the 102nd
    // name is fetched.
    EXPECT_EQ(observer.deliveredAtBusy, 101u) << "the hourglass waited for more of the listing";
}

TEST(file_list, windows_paths_join_by_the_last_character)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const std::string big5Dir = "C:\\\xB3\x5C"; // C:\許, whose trail byte is a backslash
    FakeFileSystem fs = windowsFileSystem();
    fs.addFiles("C:\\", {"boot.ini"});
    fs.addFiles("C:\\Work", {"notes.txt"});
    fs.addFiles(big5Dir, {"a.txt"});
    fs.setWorkingDirectory("C:\\");
    FileList list(fs, PathSyntax::windows(CodePage::current()));
    list.windowCreated();
    list.select(0);
    // The directory ends in a separator already, so none is added. "C:\\Work" below does not and
    // gets one.
    EXPECT_EQ(list.selectedFilePath(), "C:\\boot.ini");
    ASSERT_TRUE(list.changeDirectory("C:\\Work"));
    list.select(0);
    EXPECT_EQ(list.selectedFilePath(), "C:\\Work\\notes.txt");
    EXPECT_FALSE(list.changeDirectory("c:\\WORK")) << "a case-insensitive volume";
    EXPECT_EQ(list.selected(), 0u);
    ASSERT_TRUE(list.changeDirectory(big5Dir));
    list.select(0);
    // The last byte is 0x5C but belongs to a two-byte character, so a separator is still needed. A
    // test of the last byte alone would run the directory and the file name together.
    EXPECT_EQ(list.selectedFilePath(), big5Dir + "\\a.txt");
}

} // namespace
