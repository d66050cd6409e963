// Directories and drives on Windows: what a listing says about hidden and system entries, the
// working directory with each drive's own, the errors of a directory that is not there, and the
// drives with their kinds.
#include "base/exceptions.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/volumes.h"
#include "platform/win32/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <windows.h>

namespace dirpad::platform {
namespace {

using dirpad::testing::TempFolder;

// 功: its second byte is the backslash's code.
const std::string kGong = "\xA5\x5C";

TEST(Win32FileSystem, ListsEntriesWithTheirAttributes)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("plain.txt", "x"));
    ASSERT_TRUE(dir.write("readonly.txt", "x", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(dir.write("hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(dir.write("system.sys", "x", FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(dir.write(kGong + ".txt", "x"));
    ASSERT_TRUE(dir.makeFolder("folder"));
    ASSERT_TRUE(dir.makeFolder("hidden folder", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(dir.makeFolder("system folder", FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(dir.makeFolder(kGong));

    struct Expected {
        EntryKind kind;
        bool hidden;
    };
    const std::map<std::string, Expected> expected = {
        {"plain.txt", {EntryKind::File, false}},
        {"readonly.txt", {EntryKind::File, false}},
        {"hidden.txt", {EntryKind::File, true}},
        {"system.sys", {EntryKind::Other, false}},
        {kGong + ".txt", {EntryKind::File, false}},
        {"folder", {EntryKind::Directory, false}},
        {"hidden folder", {EntryKind::Directory, true}},
        {"system folder", {EntryKind::Other, false}},
        {kGong, {EntryKind::Directory, false}},
    };
    std::vector<DirEntry> entries;
    ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
    ASSERT_EQ(entries.size(), expected.size());
    for (const DirEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        const auto it = expected.find(entry.name);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(entry.kind, it->second.kind);
        EXPECT_EQ(entry.hidden, it->second.hidden);
    }
}

TEST(Win32FileSystem, EntersDirectoriesAndReportsThemAsTheSystemSpellsThem)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.makeFolder(kGong));
    FileSystem& fs = systemFileSystem();
    // A name whose trail byte is a backslash is entered whole, and comes back whole.
    const std::string entered = enterDirectory(fs, dir.path(kGong));
    EXPECT_TRUE(entered.ends_with("\\" + kGong)) << entered;
    EXPECT_EQ(entered.substr(1, 2), ":\\");
    EXPECT_EQ(enterDirectory(fs, ".."), dir.path());
    EXPECT_TRUE(fs.isDirectory(dir.path(kGong)));
    EXPECT_FALSE(fs.isDirectory(dir.path("nothing")));
}

TEST(Win32FileSystem, MissingDirectoriesGiveTheTableMessages)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("file.txt", "x"));
    struct Row {
        const char* name;
        std::string path;
        int code;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"last name missing", dir.path("gone"), 2, "File not found"},
        {"folder above missing", dir.path("gone\\deeper"), 3, "Invalid filename"},
        {"a file, not a folder", dir.path("file.txt"), 267, "I/O error 267"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            (void)enterDirectory(systemFileSystem(), row.path);
            ADD_FAILURE() << "entered";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.errorCode(), row.code);
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

// The table by the system's own error codes; a code without a row shows its number.
TEST(Win32FileSystem, TheIoErrorTableByCode)
{
    const std::map<int, std::string> rows
        = {{2, "File not found"}, {3, "Invalid filename"}, {4, "Too many open files"},
            {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
            {106, "Invalid numeric input"}, {21, "I/O error 21"}, {1005, "I/O error 1005"}};
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        const IoError error = ioErrorFromErrno(code);
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.message, text);
    }
}

TEST(Win32FileSystem, EachDriveKeepsItsOwnWorkingDirectory)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.makeFolder("sub"));
    FileSystem& fs = systemFileSystem();
    const std::string onTemp = enterDirectory(fs, dir.path("sub"));
    const char drive = onTemp[0];
    // Another drive: Z: is the root of the Unix file system under Wine; any other fixed drive
    // serves on Windows.
    const char other = (drive == 'Z' || drive == 'z') ? 'C' : 'Z';
    const std::string otherRoot = std::string(1, other) + ":\\";
    if (GetDriveTypeA(otherRoot.c_str()) == DRIVE_NO_ROOT_DIR)
        GTEST_SKIP() << "no second drive";
    (void)enterDirectory(fs, otherRoot);
    // "X:" alone goes back to the directory last entered on that drive.
    EXPECT_EQ(enterDirectory(fs, std::string(1, drive) + ":"), onTemp);
    EXPECT_EQ(systemFullPathName(std::string(1, drive) + ":x.txt"), onTemp + "\\x.txt");
}

TEST(Win32FileSystem, TheVolumeTellsItsCaseRules)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const VolumeFlags flags = systemFileSystem().volumeFlags(dir.path());
    EXPECT_TRUE(flags.casePreserving);
}

// Wine's mount manager keeps no drive that a test could add or take away between two calls
// (a DefineDosDevice drive is listed as having no root), so this checks what the answer holds.
TEST(Win32Volumes, AnAnswerAskedAheadIsTheSystemsAndIsTakenOnce)
{
    auto text = [](const std::vector<Volume>& volumes) {
        std::string all;
        for (const Volume& volume : volumes) {
            all += volume.mountPoint + ' ' + std::to_string(static_cast<int>(volume.kind)) + ' '
                + volume.label + ' ' + volume.source + '\n';
        }
        return all;
    };
    const std::string asked = text(systemVolumeTable().volumes());
    ASSERT_NE(asked.find("c:\\"), std::string::npos);
    dirpad::platform::askVolumesAhead();
    // Asked on another thread, taken by the first call; the next ones ask again.
    EXPECT_EQ(text(systemVolumeTable().volumes()), asked);
    EXPECT_EQ(text(systemVolumeTable().volumes()), asked);
    dirpad::platform::askVolumesAhead();
    dirpad::platform::askVolumesAhead();
    EXPECT_EQ(text(systemVolumeTable().volumes()), asked);
}

TEST(Win32Volumes, ListsTheDrivesWithTheirKinds)
{
    const std::vector<Volume> volumes = systemVolumeTable().volumes();
    std::map<std::string, Volume> byRoot;
    for (const Volume& volume : volumes)
        byRoot[volume.mountPoint] = volume;
    ASSERT_TRUE(byRoot.contains("c:\\"));
    EXPECT_EQ(byRoot["c:\\"].kind, VolumeKind::Fixed);
    ASSERT_TRUE(byRoot.contains("z:\\"));
    EXPECT_EQ(byRoot["z:\\"].kind, VolumeKind::Fixed);
    // In letter order, as the system gives them.
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end(),
        [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; }));

    // The drives that wine_drives.sh maps in Wine's prefix before the tests run.
    if (!std::getenv("DIRPAD_WINE_DRIVES"))
        return;
    struct Mapped {
        const char* root;
        VolumeKind kind;
        const char* label;
    };
    const Mapped mapped[] = {
        {"c:\\", VolumeKind::Fixed, "Wine-C"},
        {"n:\\", VolumeKind::Network, ""},
        {"r:\\", VolumeKind::Cd, ""},
    };
    for (const Mapped& m : mapped) {
        SCOPED_TRACE(m.root);
        ASSERT_TRUE(byRoot.contains(m.root));
        EXPECT_EQ(byRoot[m.root].kind, m.kind);
        EXPECT_EQ(byRoot[m.root].label, m.label);
    }
}

TEST(Win32Volumes, DriveLettersCompareWithoutCase)
{
    struct Row {
        const char* path;
        const char* dir;
        bool under;
    };
    const Row rows[] = {
        {"C:\\Work", "c:\\", true},
        {"c:\\", "C:\\", true},
        {"d:\\Work", "c:\\", false},
        {"C:\\Work\\Notes", "c:\\work", true},
        {"C:\\Workshop", "c:\\work", false},
        {"\\\\server\\share\\x", "\\\\SERVER\\share", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " in " + row.dir);
        EXPECT_EQ(isPathUnder(row.path, row.dir), row.under);
    }
}

} // namespace
} // namespace dirpad::platform
