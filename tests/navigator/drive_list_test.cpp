/*
 * Exercises the model behind a drive combo: the text and glyph of each volume, the mount point
 * that owns a path, drive switches that succeed or fail, and type-ahead over the entries. In
 * Chooser a choice goes first to the DriveList, and only if that takes the drive does it go on to
 * FakeDirList, which asks the same DriveList for the directory to enter. The list therefore holds
 * the new drive before the switch can fail. Directories are remembered only where a test calls
 * noteDirectory.
 */
#include "base/exceptions.h"
#include "navigator/drive_list.h"
#include "platform/io_error.h"
#include "support/fake_file_system.h"
#include "support/locale_scope.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dirpad;
using namespace dirpad::navigator;
using dirpad::testing::FakeFileSystem;
using platform::Volume;
using platform::VolumeKind;

namespace {

// Every test here runs in C.UTF-8: the first to ask for the code page switches the process to it
// for the rest of the program, as the code page reads the locale on each call.
CodePage utf8()
{
    static const dirpad::testing::LocaleScope locale("C.UTF-8");
    return CodePage::current();
}

TEST(DriveList, entry_texts_and_glyphs)
{
    struct Row {
        const char* name;
        Volume volume;
        std::string text;
        DriveGlyph glyph;
    };
    // The mount point comes first, unchanged. After it stands the label in lower case and
    // brackets, or for a network volume its source in lower case, so "//NAS/Share" becomes
    // "//nas/share". A network volume without a source falls back to "[]", and a removable one
    // shows the mount point alone even when it has a label.
    const std::vector<Row> rows = {
        {"fixed with label", {"/", VolumeKind::Fixed, "SYSTEM", "/dev/vda"}, "/ [system]",
            DriveGlyph::Hard},
        {"fixed without label", {"/srv", VolumeKind::Fixed, "", "/dev/vdb"}, "/srv []",
            DriveGlyph::Hard},
        {"cd without disc label", {"/mnt/cd", VolumeKind::Cd, "", "/dev/sr0"}, "/mnt/cd []",
            DriveGlyph::Cdrom},
        {"ram disk", {"/tmp", VolumeKind::RamDisk, "", "tmpfs"}, "/tmp []", DriveGlyph::Ram},
        {"network shows its source", {"/mnt/nas", VolumeKind::Network, "", "//NAS/Share"},
            "/mnt/nas //nas/share", DriveGlyph::Network},
        {"network without source", {"/mnt/x", VolumeKind::Network, "", ""}, "/mnt/x []",
            DriveGlyph::Network},
        {"removable shows no label", {"/media/Stick", VolumeKind::Removable, "STICK", "/dev/sdb1"},
            "/media/Stick", DriveGlyph::Floppy},
        {"mount point keeps its case, ampersand kept",
            {"/mnt/A&B", VolumeKind::Fixed, "Tom&Jerry", ""}, "/mnt/A&B [tom&jerry]",
            DriveGlyph::Hard},
        {"non-ASCII label lower-cased", {"/data", VolumeKind::Fixed, "ÄRGER", ""}, "/data [ärger]",
            DriveGlyph::Hard},
    };
    const CodePage codePage = utf8();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DriveEntry entry = makeDriveEntry(row.volume, codePage);
        EXPECT_EQ(entry.text, row.text);
        EXPECT_EQ(entry.glyph, row.glyph);
        EXPECT_EQ(entry.drive, row.volume.mountPoint);
    }
}

TEST(DriveList, drive_of_path_is_longest_mount_point)
{
    DriveList list;
    list.build({{"/", VolumeKind::Fixed, "", ""}, {"/home", VolumeKind::Fixed, "", ""},
                   {"/home/me/nas", VolumeKind::Network, "", "x"}},
        utf8());
    struct Row {
        const char* path;
        const char* drive;
    };
    // A mount point owns a path only at a whole path component. "/homework" begins with the text
    // "/home" but belongs to "/", and "/home/me/nasty" belongs to "/home", not to "/home/me/nas".
    for (const Row& row : std::vector<Row> {{"/", "/"}, {"/etc", "/"}, {"/homework", "/"},
             {"/home", "/home"}, {"/home/me", "/home"}, {"/home/me/nas", "/home/me/nas"},
             {"/home/me/nas/a/b", "/home/me/nas"}, {"/home/me/nasty", "/home"}}) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(list.driveOf(row.path), row.drive);
    }
}

// A file system in which a CD drive has no disc and a network share's server is gone, beside the
// directories that the choices below walk into.
FakeFileSystem volumesNotReady()
{
    FakeFileSystem fs(PathSyntax::posix(utf8()));
    for (const char* directory : {"/etc/apt", "/home/me", "/media/cdrom", "/mnt/dead"})
        fs.addDirectory(directory);
    // The two volumes fail with different errno values, yet the tests expect the same message for
    // both.
    fs.setEnterError("/media/cdrom", ENOMEDIUM);
    fs.setEnterError("/mnt/dead", EHOSTDOWN);
    return fs;
}

// The mount points of the CD and the network share must stay the same as those given enter errors
// in volumesNotReady, or the choices that should fail would not.
class FakeVolumeTable final : public platform::VolumeTable {
public:
    std::vector<Volume> volumes() override
    {
        return {{"/", VolumeKind::Fixed, "system", "/dev/vda"},
            {"/home", VolumeKind::Fixed, "", "/dev/vdb"},
            {"/media/cdrom", VolumeKind::Cd, "", "/dev/sr0"},
            {"/mnt/dead", VolumeKind::Network, "", "//gone/share"}};
    }
};

// The directory list's side of a drive switch, as the drive list relies on it: nothing when the
// drive is the current directory's, else enter the drive's working directory or fail.
class FakeDirList final {
public:
    // Keeps references to the list and the file system, so both must outlive it. In Chooser they
    // are declared before dirList, so they are built earlier and destroyed later.
    FakeDirList(DriveList& list, platform::FileSystem& fs, std::string start)
        : m_list(list)
        , m_fs(fs)
        , directory(std::move(start))
    {
    }
    void switchDrive(const std::optional<std::string>& drive)
    {
        // Counted before the early return, so a test can tell a request that had nothing to do
        // from one that was never passed on.
        ++calls;
        if (!drive || m_list.driveOf(directory) == drive)
            return;
        const std::string target = m_list.workingDirectory(*drive, m_fs);
        // A nonzero result is an errno value and ends in an exception, so directory and rebuilds
        // change only after the directory was entered.
        if (const int error = m_fs.changeDirectory(target))
            dirpad::platform::raiseInOutError(error);
        directory = target;
        ++rebuilds;
    }

private:
    DriveList& m_list;
    platform::FileSystem& m_fs;

public:
    // Public so that a test can move the list to another directory without a drive switch.
    std::string directory;
    int calls = 0;
    int rebuilds = 0;
};

struct Chooser {
    FakeVolumeTable table;
    FakeFileSystem fs = volumesNotReady();
    DriveList list;
    FakeDirList dirList {list, fs, "/home/me"};

    // Starts as a window would: "/home/me" lies on "/home", so that drive is chosen, and the
    // directory list finds itself there already and rebuilds nothing.
    Chooser()
    {
        list.build(table.volumes(), utf8());
        choose(list.driveOf(dirList.directory));
    }
    // The drive combo's choice: the list takes the drive, then the directory list is switched.
    void choose(const std::optional<std::string>& drive)
    {
        // When switchDrive throws, the list has already taken the drive and is not set back, so
        // the combo stays on the volume that failed.
        if (list.takeDrive(drive))
            dirList.switchDrive(list.drive());
    }
    // With nothing selected, value() throws, so a lost selection fails the test instead of reading
    // a wrong entry.
    std::string selectedDrive() const { return list.entries().at(list.selected().value()).drive; }
};

TEST(DriveList, start_selects_the_start_volume_without_a_rebuild)
{
    Chooser c;
    EXPECT_EQ(c.selectedDrive(), "/home");
    EXPECT_EQ(c.list.drive(), "/home");
    EXPECT_EQ(c.dirList.rebuilds, 0);
}

TEST(DriveList, not_ready_volumes_fail_with_io_error_21_and_the_combo_keeps_them)
{
    for (const char* failing : {"/media/cdrom", "/mnt/dead"}) {
        SCOPED_TRACE(failing);
        // A new Chooser for each volume, so the counts and the selection of the first round do not
        // reach the second.
        Chooser c;
        try {
            c.choose(std::string(failing));
            FAIL() << "choosing a volume that is not ready must fail";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.message(), "I/O error 21");
        }
        EXPECT_EQ(c.selectedDrive(), failing);
        EXPECT_EQ(c.list.drive(), failing);
        EXPECT_EQ(c.dirList.directory, "/home/me");

        const int calls = c.dirList.calls;
        c.choose(std::string(failing));
        EXPECT_EQ(c.dirList.calls, calls) << "choosing the failed volume again does nothing";

        // The combo stands on the failed volume, so "/home" is a new choice and is passed on. The
        // directory never left "/home/me", so switchDrive returns without a rebuild.
        c.choose(std::string("/home"));
        EXPECT_EQ(c.selectedDrive(), "/home") << "the lists' volume brings the combo back";
        EXPECT_EQ(c.dirList.rebuilds, 0);
        EXPECT_EQ(c.dirList.directory, "/home/me");

        EXPECT_THROW(c.choose(std::string(failing)), EInOutError)
            << "after that the failed volume is tried again";
        // One call came from going back to "/home" and one from the second try. The repeated
        // choice in between added none.
        EXPECT_EQ(c.dirList.calls, calls + 2);
    }
}

TEST(DriveList, choosing_goes_to_the_last_directory_entered_on_the_volume)
{
    Chooser c;
    // FakeDirList does not report its directory, so the test notes it by hand, here and after the
    // move to "/etc/apt".
    c.list.noteDirectory(c.dirList.directory);
    c.choose(std::string("/"));
    EXPECT_EQ(c.dirList.directory, "/") << "a volume not entered yet opens at its mount point";
    c.dirList.directory = "/etc/apt";
    c.list.noteDirectory(c.dirList.directory);
    c.choose(std::string("/home"));
    EXPECT_EQ(c.dirList.directory, "/home/me");
    c.choose(std::string("/"));
    EXPECT_EQ(c.dirList.directory, "/etc/apt");
    // Three switches entered a directory: "/", "/home/me" and "/etc/apt". The move made by
    // assignment is not counted.
    EXPECT_EQ(c.dirList.rebuilds, 3);
}

TEST(DriveList, working_directory_that_is_gone_falls_back_to_the_mount_point)
{
    // A real directory, because the answer depends on whether the remembered directory still
    // exists on disk.
    const dirpad::testing::TempDir base("drive");
    ASSERT_TRUE(base.valid());
    const std::string drive = base.path();
    const std::string sub = drive + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    DriveList list;
    // The temporary directory also lies below "/", so the note for sub must go to the longer mount
    // point. The later check that "/" still gives "/" shows that it did.
    list.build({{"/", VolumeKind::Fixed, "", ""}, {drive, VolumeKind::RamDisk, "", ""}}, utf8());
    platform::FileSystem& fs = platform::systemFileSystem();

    EXPECT_EQ(list.workingDirectory(drive, fs), drive);
    list.noteDirectory(sub);
    EXPECT_EQ(list.workingDirectory(drive, fs), sub);
    EXPECT_EQ(list.workingDirectory("/", fs), "/");
    ASSERT_EQ(::rmdir(sub.c_str()), 0);
    EXPECT_EQ(list.workingDirectory(drive, fs), drive);
}

TEST(DriveList, choose_none_clears_the_drive_and_selection)
{
    Chooser c;
    // No drive makes switchDrive return before it dereferences the optional, so the directory
    // stays as it was.
    c.choose(std::nullopt);
    EXPECT_FALSE(c.list.drive());
    EXPECT_FALSE(c.list.selected());
}

TEST(TypeAhead, keys_select_by_prefix)
{
    const CodePage codePage = utf8();
    const std::vector<DriveEntry> entries = {{"/", "/ [system]", DriveGlyph::Hard},
        {"/home", "/home []", DriveGlyph::Hard}, {"/media/Cd", "/media/Cd []", DriveGlyph::Cdrom},
        {"/mnt/nas", "/mnt/nas //nas/share", DriveGlyph::Network}};
    // One key press, its time in milliseconds, the entry it should select (empty for none) and the
    // prefix left after it. For Backspace only the prefix is compared.
    struct Step {
        const char* key; // "\b" for Backspace
        std::int64_t at;
        std::optional<std::size_t> selects;
        std::string prefix;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    // A key 499 ms after the last one still extends the prefix, while one 500 ms after it starts
    // anew: "/" at 999 selects entry 0, where "/h/" would match nothing. Letter case is ignored in
    // matching but kept in the prefix, so "/mN" selects "/mnt/nas". A key that matches nothing is
    // not added, so "x" leaves "/" and "h" then makes "/h".
    const std::vector<Row> rows = {
        {"prefix grows", {{"/", 0, 0, "/"}, {"m", 100, 2, "/m"}, {"N", 200, 3, "/mN"}}},
        {"no match keeps prefix", {{"/", 0, 0, "/"}, {"x", 100, {}, "/"}, {"h", 200, 1, "/h"}}},
        {"pause of 500 ms empties the prefix",
            {{"/", 0, 0, "/"}, {"h", 499, 1, "/h"}, {"/", 999, 0, "/"}}},
        {"first key must match from the start", {{"h", 0, {}, ""}}},
        {"backspace takes one character",
            {{"/", 0, 0, "/"}, {"m", 10, 2, "/m"}, {"\b", 20, {}, "/"}, {"h", 30, 1, "/h"}}},
        {"backspace after a pause", {{"/", 0, 0, "/"}, {"\b", 600, {}, ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own TypeAhead, as the times start again at 0 and no prefix may carry
        // over.
        TypeAhead typeAhead(dirpad::navigator::kDriveBoxTypeAhead);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.key);
            if (std::string_view(step.key) == "\b") {
                (void)typeAhead.backspace(step.at, typeAheadEntries(entries, codePage));
            } else {
                EXPECT_EQ(typeAhead.key(step.key, step.at, typeAheadEntries(entries, codePage)),
                    step.selects);
            }
            EXPECT_EQ(typeAhead.prefix(), step.prefix);
        }
    }
}

} // namespace
