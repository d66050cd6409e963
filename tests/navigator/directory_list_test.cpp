// The directory list model against the in-memory file system, in both path syntaxes.
#include "base/exceptions.h"
#include "navigator/directory_list.h"
#include "support/fake_file_system.h"
#include "support/locale_scope.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>

using namespace dirpad::navigator;
using dirpad::CodePage;
using dirpad::EInOutError;
using dirpad::testing::FakeFileSystem;
using dirpad::testing::LocaleScope;

namespace {

// Records each directory given down the chain with the list as it stood at that moment.
struct Follower : DirectoryFollower {
    // The list is held by reference and read during each call, so it must be in its final place
    // before the follower is built and must outlive it.
    explicit Follower(const DirectoryList& list)
        : list(list)
    {
    }
    void changeDirectory(const std::string& directory) override
    {
        given.push_back(directory);
        listAtCall.push_back(list.directory());
        // The path is worked out inside the call because the list may have moved on by the time a
        // test looks. With nothing selected, an empty string keeps the three vectors the same
        // length.
        currentEntryAtCall.push_back(
            list.selected() ? list.pathOf(*list.selected()) : std::string());
    }
    const DirectoryList& list;
    std::vector<std::string> given, listAtCall, currentEntryAtCall;
};

// One row reduced to what the tests compare. The equality operator and PrintTo below let
// GoogleTest compare whole vectors of rows and print the ones that differ.
struct Shown {
    std::string text;
    Glyph glyph;
    int indent;
};

// Takes the text from displayText rather than from the entry itself, since the two differ on a
// volume whose names are shown in lower case.
std::vector<Shown> shown(const DirectoryList& list)
{
    std::vector<Shown> rows;
    for (std::size_t i = 0; i < list.entries().size(); ++i)
        rows.push_back({list.displayText(i), list.entries()[i].glyph, list.indentLevel(i)});
    return rows;
}

// Has to stay in the same namespace as Shown: the vector comparison finds it by argument-dependent
// lookup.
bool operator==(const Shown& a, const Shown& b)
{
    return a.text == b.text && a.glyph == b.glyph && a.indent == b.indent;
}

// GoogleTest finds this by argument-dependent lookup too. The glyph is printed as its number, so a
// root row with the open folder reads as its text, that number and 0, with slashes between.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.text << "/" << int(s.glyph) << "/" << s.indent;
}

constexpr Glyph Open = Glyph::OpenFolder;
constexpr Glyph Cur = Glyph::CurrentFolder;
constexpr Glyph Closed = Glyph::ClosedFolder;

// Owns the fake file system that its lists go on using: errors and removals set on fs after
// start() still affect the list, so a Tree must outlive the lists it returns.
struct Tree {
    // Reads the code page when constructed, so a test that needs another locale must open its
    // LocaleScope before it creates the Tree. Since fs is declared before style, it is initialised
    // first; it uses the parameter, not the member that is still unset.
    explicit Tree(PathStyle style)
        : fs(PathSyntax(style, CodePage::current()))
        , style(style)
    {
    }
    // The rebuild starts from the working directory, which is why that is set first. Directories
    // and volume flags that the first listing should reflect must be in place before this call.
    DirectoryList start(const std::string& directory)
    {
        fs.setWorkingDirectory(directory);
        DirectoryList list(fs, PathSyntax(style, CodePage::current()));
        list.rebuild();
        return list;
    }
    FakeFileSystem fs;
    PathStyle style;
};

class DirectoryListTest : public ::testing::Test {
protected:
    // Being a fixture member, it is set up before the test body and outlives the body's locals. A
    // Big5 scope opened inside a test therefore ends before this one does.
    LocaleScope locale {"C.UTF-8"};
};

struct BuildRow {
    const char* name;
    PathStyle style;
    std::vector<std::string> directories;
    std::string start;
    std::vector<Shown> expected;
    // Index into expected of the row that should be selected, which is the start directory's own
    // row and not its first child.
    std::size_t selected;
};

TEST_F(DirectoryListTest, builds_root_ancestors_current_and_sorted_subdirectories)
{
    // Where there are two subdirectories they are added in reverse, so insertion order can't pass
    // for sorting. Indents count from the root: in C:\Work\Notes the root is 0, Work 1, Notes 2
    // and its children 3. A drive root or the POSIX root gets the current-folder glyph when it is
    // the start, while a share root is expected to keep the open one although it is selected.
    const std::vector<BuildRow> rows = {
        {"drive path", PathStyle::Windows, {"C:\\Work\\Notes\\beta", "C:\\Work\\Notes\\Alpha"},
            "C:\\Work\\Notes",
            {{"C:\\", Open, 0}, {"Work", Open, 1}, {"Notes", Cur, 2}, {"Alpha", Closed, 3},
                {"beta", Closed, 3}},
            2},
        {"drive root", PathStyle::Windows, {"C:\\Work", "C:\\Apps"}, "C:\\",
            {{"C:\\", Cur, 0}, {"Apps", Closed, 1}, {"Work", Closed, 1}}, 0},
        {"network path", PathStyle::Windows,
            {"\\\\server\\share\\Notes\\b", "\\\\server\\share\\Notes\\A"},
            "\\\\server\\share\\Notes",
            {{"\\\\server\\share\\", Open, 0}, {"Notes", Cur, 1}, {"A", Closed, 2},
                {"b", Closed, 2}},
            1},
        {"share root", PathStyle::Windows, {"\\\\server\\share\\Notes"}, "\\\\server\\share",
            {{"\\\\server\\share\\", Open, 0}, {"Notes", Closed, 1}}, 0},
        {"posix path", PathStyle::Posix, {"/work/notes/beta", "/work/notes/Alpha"}, "/work/notes",
            {{"/", Open, 0}, {"work", Open, 1}, {"notes", Cur, 2}, {"Alpha", Closed, 3},
                {"beta", Closed, 3}},
            2},
        {"posix root", PathStyle::Posix, {"/work", "/Apps"}, "/",
            {{"/", Cur, 0}, {"Apps", Closed, 1}, {"work", Closed, 1}}, 0},
    };
    for (const BuildRow& row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(row.style);
        for (const std::string& d : row.directories)
            tree.fs.addDirectory(d);
        // Comes after the directories are added, because start() reads the subdirectories at once.
        DirectoryList list = tree.start(row.start);
        EXPECT_EQ(shown(list), row.expected);
        EXPECT_EQ(list.selected(), row.selected);
    }
}

struct PathRow {
    const char* name;
    PathStyle style;
    std::string start;
    std::vector<std::string> paths; // of every entry, then one past the last
};

TEST_F(DirectoryListTest, path_of_each_entry)
{
    // Every start directory is given one child, Sub. For C:\Work\Notes\Old that makes positions 0
    // to 3 the path down to Old, position 4 the child, and position 5 lies past the end and must
    // give an empty string.
    const std::vector<PathRow> rows = {
        {"drive path", PathStyle::Windows, "C:\\Work\\Notes\\Old",
            {"C:\\", "C:\\Work", "C:\\Work\\Notes", "C:\\Work\\Notes\\Old",
                "C:\\Work\\Notes\\Old\\Sub", ""}},
        {"drive root", PathStyle::Windows, "C:\\", {"C:\\", "C:\\Sub", ""}},
        {"network path", PathStyle::Windows, "\\\\server\\share\\Notes",
            {"\\\\server\\share\\", "\\\\server\\share\\Notes", "\\\\server\\share\\Notes\\Sub",
                ""}},
        {"posix path", PathStyle::Posix, "/work/notes/old",
            {"/", "/work", "/work/notes", "/work/notes/old", "/work/notes/old/Sub", ""}},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(row.style);
        tree.fs.addDirectory(PathSyntax(row.style, CodePage::current()).join(row.start, "Sub"));
        DirectoryList list = tree.start(row.start);
        // Runs over the expected paths, not the list's entries, so that the position past the end
        // is asked for as well.
        for (std::size_t i = 0; i < row.paths.size(); ++i)
            EXPECT_EQ(list.pathOf(i), row.paths[i]) << "position " << i;
    }
}

TEST_F(DirectoryListTest, case_twins_listed_once_only_where_the_volume_ignores_case)
{
    for (const bool sensitive : {true, false}) {
        SCOPED_TRACE(sensitive ? "case-sensitive" : "case-insensitive");
        Tree tree(PathStyle::Posix);
        tree.fs.addDirectory("/d/Readme");
        tree.fs.addDirectory("/d/README");
        tree.fs.addDirectory("/d/other");
        // The first flag says whether the volume keeps the case of names, the second whether it
        // tells names apart by case. Only the second varies here.
        tree.fs.setVolumeFlags({true, sensitive});
        DirectoryList list = tree.start("/d");
        // Root, d, other and the two spellings of readme make 5; where case is ignored the twins
        // collapse into one entry, leaving 4.
        const std::size_t expected = sensitive ? 5 : 4;
        EXPECT_EQ(list.entries().size(), expected);
        EXPECT_EQ(list.caseSensitive(), sensitive);
    }
}

TEST_F(DirectoryListTest, lower_cases_only_where_the_volume_neither_keeps_nor_tells_case)
{
    Tree tree(PathStyle::Windows);
    tree.fs.addDirectory("C:\\WORK\\SUB");
    // With both flags off, the case of a name carries no information. That is the combination for
    // which the display text is lowered, the drive root included.
    tree.fs.setVolumeFlags({false, false});
    DirectoryList list = tree.start("C:\\WORK");
    EXPECT_EQ(list.displayText(0), "c:\\");
    EXPECT_EQ(list.displayText(1), "work");
    EXPECT_EQ(list.displayText(2), "sub");
    // Lowering is for display only: the entry keeps the name as the file system gave it.
    EXPECT_EQ(list.entries()[2].text, "SUB");
}

TEST_F(DirectoryListTest, leaves_out_hidden_entries_files_and_an_unreadable_listing)
{
    Tree tree(PathStyle::Posix);
    tree.fs.addDirectory("/d/.git");
    tree.fs.addDirectory("/d/src");
    tree.fs.addFile("/d/notes.txt");
    tree.fs.addDirectory("/locked/inner");
    // This error hits reading the listing, not entering the directory, so the move below succeeds
    // and just finds no subdirectories.
    tree.fs.setListError("/locked", EACCES);
    DirectoryList list = tree.start("/d");
    // Root, d and src. The dot directory and the plain file are left out. It is an assertion that
    // stops the test because the next line indexes entry 2.
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[2].text, "src");
    list.select(0);
    list.openSelectedEntry();
    list.goToDirectory("/locked");
    EXPECT_EQ(list.directory(), "/locked");
    // The root and locked itself; inner stays out because the listing failed, and that failure
    // raises no error.
    EXPECT_EQ(list.entries().size(), 2u);
}

TEST_F(DirectoryListTest, gives_each_successful_change_once_after_the_rebuild)
{
    Tree tree(PathStyle::Windows);
    tree.fs.addDirectory("C:\\Work\\Notes\\Old");
    tree.fs.addDirectory("C:\\Work\\Gone");
    // Ignoring case is what makes the differently spelled path further down count as the directory
    // the list is already in.
    tree.fs.setVolumeFlags({true, false});
    DirectoryList list = tree.start("C:\\Work\\Notes");
    Follower follower(list);
    list.setFollower(&follower);

    list.select(2); // the current entry
    list.openSelectedEntry();
    list.goToDirectory("c:\\work\\NOTES"); // the same directory on a volume that ignores case
    // Opening the current entry and going to the same directory are not changes, so nothing is
    // handed on.
    EXPECT_TRUE(follower.given.empty());

    list.select(3); // Old
    list.openSelectedEntry();
    // Stops the test on a mismatch, since the lines below read element 0 of the recorded vectors.
    ASSERT_EQ(follower.given, (std::vector<std::string> {"C:\\Work\\Notes\\Old"}));
    // The list already reports the new directory and has its entry selected when the follower is
    // called, so a follower may query the list from within the call.
    EXPECT_EQ(follower.listAtCall[0], "C:\\Work\\Notes\\Old");
    EXPECT_EQ(follower.currentEntryAtCall[0], "C:\\Work\\Notes\\Old");
    EXPECT_EQ(tree.fs.workingDirectory(), "C:\\Work\\Notes\\Old");

    list.select(1); // the ancestor Work: Notes, the directory just left, follows it
    list.openSelectedEntry();
    EXPECT_EQ(follower.given.size(), 2u);
    EXPECT_EQ(list.directory(), "C:\\Work");
    // Old is gone because it lies two levels below Work. Notes, an ancestor row a moment ago, is
    // now a closed subdirectory and sorts after Gone.
    EXPECT_EQ(shown(list),
        (std::vector<Shown> {
            {"C:\\", Open, 0}, {"Work", Cur, 1}, {"Gone", Closed, 2}, {"Notes", Closed, 2}}));
}

TEST_F(DirectoryListTest, failed_change_keeps_everything_and_enter_retries)
{
    struct Row {
        const char* name;
        int error;
        std::string message;
    };
    // An error of 0 stands for a directory that is removed instead of one that refuses entry.
    // ENOTCONN shows the generic form of the message, with a number in place of a text.
    const std::vector<Row> rows = {
        {"vanished", 0, "File not found"},
        {"may not be entered", EACCES, "File access denied"},
        {"dead volume", ENOTCONN, "I/O error 21"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(PathStyle::Windows);
        tree.fs.addDirectory("C:\\Work\\Target");
        DirectoryList list = tree.start("C:\\Work");
        Follower follower(list);
        list.setFollower(&follower);
        if (row.error)
            tree.fs.setEnterError("C:\\Work\\Target", row.error);
        else
            tree.fs.remove("C:\\Work\\Target");
        // Target is still row 2 even when it has just been removed, since nothing has rebuilt the
        // list since start().
        list.select(2);
        try {
            list.openSelectedEntry();
            // Reached only if no exception came. It records a failure without leaving the loop, so
            // the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.message(), row.message);
        }
        EXPECT_EQ(list.directory(), "C:\\Work");
        // The selection must stay on the entry that failed, because the retry below opens it
        // without selecting again.
        EXPECT_EQ(list.selected(), 2u);
        EXPECT_EQ(list.entries().size(), 3u);
        EXPECT_EQ(tree.fs.workingDirectory(), "C:\\Work");
        EXPECT_TRUE(follower.given.empty());

        // Undoes whichever failure the row set up: the directory is put back for the vanished
        // case, and the enter error is cleared for the others.
        tree.fs.addDirectory("C:\\Work\\Target");
        tree.fs.setEnterError("C:\\Work\\Target", 0);
        list.openSelectedEntry(); // the retry that Enter makes
        EXPECT_EQ(list.directory(), "C:\\Work\\Target");
        // One call in total: the failed attempt never reached the follower, the retry did.
        EXPECT_EQ(follower.given.size(), 1u);
    }
}

TEST_F(DirectoryListTest, file_list_failure_after_the_move_leaves_the_list_moved)
{
    // A follower that throws after the list has already moved. It is declared before the list, so
    // it is still alive whenever the list might use it.
    struct Refusing : DirectoryFollower {
        void changeDirectory(const std::string&) override
        {
            throw EInOutError("File access denied", 5);
        }
    } refusing;
    Tree tree(PathStyle::Posix);
    tree.fs.addDirectory("/a/b");
    DirectoryList list = tree.start("/a");
    list.setFollower(&refusing);
    list.select(2);
    EXPECT_THROW(list.openSelectedEntry(), EInOutError);
    // The follower's exception reaches the caller, but the move is not rolled back: row 2, b, is
    // now the current entry and stays selected.
    EXPECT_EQ(list.directory(), "/a/b");
    EXPECT_EQ(list.selected(), 2u);
}

// Drives as the drive list supplies them: "/mnt/usb" is a volume of its own.
struct MountDrives : Drives {
    std::string driveOf(const std::string& path) override
    {
        // Searching backwards from position 0 can match only at the start of the path, so this is
        // a prefix test. Whatever doesn't match belongs to the root volume.
        return path.rfind("/mnt/usb", 0) == 0 ? "/mnt/usb" : "/";
    }
    std::string workingDirectory(const std::string& drive) override
    {
        // Until a directory has been entered on a drive, its working directory is the drive
        // itself. count is asked first because operator[] would insert an empty path for an
        // unknown drive.
        return remembered.count(drive) ? remembered[drive] : drive;
    }
    void directoryEntered(const std::string& directory) override
    {
        // Keyed by drive, so a later directory on the same drive replaces the earlier one and
        // other drives keep theirs.
        remembered[driveOf(directory)] = directory;
    }
    // The drive list answers a choice by switching `switched` (when given) to the drive, as the
    // drive combo does.
    void chooseDrive(const std::string& drive) override
    {
        // Recorded before the switch, so the choice is on record even if the switch throws.
        chosen.push_back(drive);
        if (switched)
            switched->switchDrive(drive);
    }
    std::map<std::string, std::string> remembered;
    std::vector<std::string> chosen;
    // Not owned. While it is null, a choice is recorded and moves nothing.
    DirectoryList* switched = nullptr;
};

TEST_F(DirectoryListTest, switch_drive_enters_the_drive_working_directory)
{
    Tree tree(PathStyle::Posix);
    tree.fs.addDirectory("/home/ann");
    tree.fs.addDirectory("/mnt/usb/photos/2024");
    MountDrives drives;
    DirectoryList list = tree.start("/home/ann");
    Follower follower(list);
    list.setFollower(&follower);
    list.setDrives(&drives);

    list.switchDrive(std::string("/")); // the list's own drive
    EXPECT_TRUE(follower.given.empty());

    list.switchDrive(std::string("/mnt/usb"));
    EXPECT_EQ(follower.given, (std::vector<std::string> {"/mnt/usb"}));
    // The entries are the root, mnt, usb and photos, so the last one is the only subdirectory.
    list.select(list.entries().size() - 1); // photos
    list.openSelectedEntry();
    list.switchDrive(std::string("/"));
    list.switchDrive(std::string("/mnt/usb"));
    EXPECT_EQ(list.directory(), "/mnt/usb/photos");
    // The four changes are to the USB drive, to photos, back to the root's volume and to the USB
    // drive again, which this time goes straight to the remembered photos.
    EXPECT_EQ(follower.given.size(), 4u);

    // A remembered directory that still exists but can no longer be entered gives way to the
    // drive itself, so the drive stays reachable.
    tree.fs.setEnterError("/home/ann", EACCES);
    drives.remembered["/"] = "/home/ann";
    list.switchDrive(std::string("/"));
    EXPECT_EQ(list.directory(), "/");
    // One more, not two: the failed attempt on the remembered directory is not passed to the
    // follower, only the fallback is.
    EXPECT_EQ(follower.given.size(), 5u);

    // A drive that can't be entered at all changes nothing.
    tree.fs.setEnterError("/mnt/usb/photos", ENOMEDIUM);
    // The remembered directory and the drive itself both have to fail; with just the first, the
    // fallback would succeed as it did above.
    tree.fs.setEnterError("/mnt/usb", ENOMEDIUM);
    EXPECT_THROW(list.switchDrive(std::string("/mnt/usb")), EInOutError);
    EXPECT_EQ(list.directory(), "/");
    EXPECT_EQ(follower.given.size(), 5u);
}

TEST_F(DirectoryListTest, going_to_another_drive_chooses_it_and_changes_once)
{
    Tree tree(PathStyle::Posix);
    tree.fs.addDirectory("/home/ann");
    tree.fs.addDirectory("/mnt/usb/photos");
    MountDrives drives;
    DirectoryList list = tree.start("/mnt/usb/photos");
    Follower follower(list);
    list.setFollower(&follower);
    list.setDrives(&drives);
    // Closes the loop: opening an entry on another drive calls chooseDrive, which calls back into
    // this list's switchDrive.
    drives.switched = &list;
    list.select(0); // the root "/" lies on another volume than /mnt/usb
    list.openSelectedEntry();
    EXPECT_EQ(drives.chosen, (std::vector<std::string> {"/"}));
    EXPECT_EQ(list.directory(), "/");
    // The move happens inside that nested call. A second report when control returns to
    // openSelectedEntry would show up here as a second element.
    EXPECT_EQ(follower.given, (std::vector<std::string> {"/"}));
}

TEST_F(DirectoryListTest, big5_name_with_backslash_trail_byte_is_one_name)
{
    // Opened before the Tree, whose path syntax takes the current code page. Under the fixture's
    // UTF-8 locale these bytes would not be read as double-byte characters.
    LocaleScope big5(dirpad::testing::kBig5Locale);
    if (!big5.ok())
        GTEST_SKIP() << dirpad::testing::kBig5Missing;
    // The second byte of a character in this name has the value of a backslash. Splitting the path
    // byte by byte would cut the name in two and add a row.
    const std::string name = dirpad::testing::kBig5TrailBackslash;
    const std::string sub = dirpad::testing::kBig5TrailBackslash2;
    Tree tree(PathStyle::Windows);
    tree.fs.addDirectory("C:\\" + name + "\\" + sub);
    DirectoryList list = tree.start("C:\\" + name);
    EXPECT_EQ(
        shown(list), (std::vector<Shown> {{"C:\\", Open, 0}, {name, Cur, 1}, {sub, Closed, 2}}));
    EXPECT_EQ(list.pathOf(2), "C:\\" + name + "\\" + sub);
    list.select(2);
    list.openSelectedEntry();
    EXPECT_EQ(list.directory(), "C:\\" + name + "\\" + sub);
    EXPECT_EQ(
        shown(list), (std::vector<Shown> {{"C:\\", Open, 0}, {name, Open, 1}, {sub, Cur, 2}}));
    // Checks the way back: the path of an ancestor is put together from whole names, with the
    // trail byte not taken for a separator.
    EXPECT_EQ(list.pathOf(1), "C:\\" + name);
}

struct Key {
    TypedKey key;
    std::string text;
    std::int64_t atMs;
    // Index that typeAhead should return for this key, or no value when the key matches nothing.
    std::optional<std::size_t> selects;
};

TEST_F(DirectoryListTest, type_ahead)
{
    struct Row {
        const char* name;
        std::vector<Key> keys;
    };
    const auto T = TypedKey::Text;
    const std::vector<Row> rows = {
        {"prefix grows within 500 ms", {{T, "n", 0, 2}, {T, "o", 100, 2}, {T, "t", 200, 2}}},
        {"match ignores case", {{T, "A", 0, 3}, {T, "P", 10, 4}}},
        {"fresh prefix after 500 ms", {{T, "a", 0, 3}, {T, "w", 500, 1}}},
        {"no match changes nothing", {{T, "q", 0, std::nullopt}}},
        {"backspace to empty opens the root", {{T, "a", 0, 3}, {TypedKey::Backspace, "", 10, 0}}},
        {"backspace with nothing typed", {{TypedKey::Backspace, "", 0, 0}}},
        {"enter and escape match nothing",
            {{T, "a", 0, 3}, {TypedKey::Enter, "", 10, std::nullopt},
                {TypedKey::Escape, "", 20, std::nullopt}}},
        {"drive letter as a fresh prefix", {{T, "c", 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tree and list for each row, because the typed prefix lives in the list and would
        // leak into the next row. Within a row the keys share it on purpose.
        Tree tree(PathStyle::Windows);
        tree.fs.addDirectory("C:\\Work\\Notes\\alpha");
        tree.fs.addDirectory("C:\\Work\\Notes\\Apps");
        DirectoryList list = tree.start("C:\\Work\\Notes");
        for (const Key& key : row.keys)
            EXPECT_EQ(list.typeAhead(key.key, key.text, key.atMs), key.selects)
                << "at " << key.atMs;
    }
}

TEST_F(DirectoryListTest, type_ahead_backspace_removes_a_whole_double_byte_character)
{
    LocaleScope big5(dirpad::testing::kBig5Locale);
    if (!big5.ok())
        GTEST_SKIP() << dirpad::testing::kBig5Missing;
    Tree tree(PathStyle::Posix);
    tree.fs.addDirectory("/");
    DirectoryList list = tree.start("/");
    (void)list.typeAhead(TypedKey::Text, "a", 0);
    (void)list.typeAhead(TypedKey::Text, dirpad::testing::kBig5TrailBackslash, 10);
    (void)list.typeAhead(TypedKey::Backspace, "", 20);
    // Taking off a single byte would leave the lead byte behind the a. The keys are 10 ms apart,
    // so the prefix is still the same one, and it is kept although no entry matches it.
    EXPECT_EQ(list.typedPrefix(), "a");
}

} // namespace
