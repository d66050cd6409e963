// Paths through names whose double-byte characters end in the backslash's code (0x5C) or the
// bar's (0x7C), in whatever ANSI code page the test runs in (950, 932, 936 and UTF-8 are run):
// each is listed, walked, opened and saved whole, never cut inside a character.
#include "navigator/directory_list.h"
#include "navigator/path_syntax.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "platform/win32/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace dirpad {
namespace {

using dirpad::testing::TempFolder;

// Characters of the running code page: two whose second byte is 0x5C, one whose second byte is
// 0x7C.
struct PageNames {
    UINT codePage;
    std::string backslash1; // 許 (950), 表 (932), 刓 (936)
    std::string backslash2; // 功 (950), ソ (932), 乗 (936)
    std::string bar; // 四 (950), ポ (932), 剕 (936)
};

// The code page the run asks for (DIRPAD_EXPECT_ACP), so that a prefix that came up in another
// one fails instead of testing the wrong names.
TEST(Win32TrailBytePaths, RunsInTheCodePageAskedFor)
{
    const char* expected = std::getenv("DIRPAD_EXPECT_ACP");
    if (expected == nullptr)
        GTEST_SKIP() << "no code page asked for";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

const PageNames* namesOfThisCodePage()
{
    static const PageNames pages[] = {
        {950, "\xB3\x5C", "\xA5\x5C", "\xA5\x7C"},
        {932, "\x95\x5C", "\x83\x5C", "\x83\x7C"},
        {936, "\x84\x5C", "\x81\x5C", "\x84\x7C"},
        // UTF-8 as the ANSI code page: no byte of a character beyond ASCII is ever 0x5C or
        // 0x7C, but a character takes three bytes (許, 功, 四).
        {65001, "\xE8\xA8\xB1", "\xE5\x8A\x9F", "\xE5\x9B\x9B"},
    };
    for (const PageNames& page : pages) {
        if (page.codePage == GetACP())
            return &page;
    }
    return nullptr;
}

std::vector<std::string> sortedNames(const std::string& folder)
{
    std::vector<platform::DirEntry> entries;
    EXPECT_EQ(platform::systemFileSystem().listDirectory(folder, entries), 0) << folder;
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : entries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Win32TrailBytePaths, ListsWalksOpensAndSavesWhole)
{
    const PageNames* page = namesOfThisCodePage();
    if (page == nullptr)
        GTEST_SKIP() << "no double-byte names for code page " << GetACP();
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    // A folder whose name ends in a 0x5C trail byte, with a folder and files inside whose names
    // begin, contain or end with such bytes and with a 0x7C one.
    const std::string folderName = page->backslash1 + page->backslash2;
    const std::string inner = page->backslash1 + "dir";
    const std::string fileA = page->backslash2 + ".txt";
    const std::string fileB = "a" + page->bar + page->backslash2;
    ASSERT_TRUE(dir.makeFolder(folderName));
    ASSERT_TRUE(dir.makeFolder(folderName + "\\" + inner));
    ASSERT_TRUE(dir.write(folderName + "\\" + fileA, "old A\r\n"));
    ASSERT_TRUE(dir.write(folderName + "\\" + fileB, "old B\r\n"));
    // A sibling whose name is the first character alone: a path cut at the trail byte would
    // land here.
    ASSERT_TRUE(dir.makeFolder(page->backslash1));
    ASSERT_TRUE(dir.write(page->backslash1 + "\\decoy.txt", "decoy"));

    const std::string folder = dir.path(folderName);
    const std::vector<std::string> inside = sorted({inner, fileA, fileB});
    // Listed with and without a separator at the end.
    EXPECT_EQ(sortedNames(folder), inside);
    EXPECT_EQ(sortedNames(folder + "\\"), inside);

    // Walked by the directory list, as a click and a double-click do.
    navigator::DirectoryList list(platform::systemFileSystem(),
        navigator::PathSyntax(navigator::PathStyle::Windows, CodePage::current()));
    list.goToDirectory(folder);
    EXPECT_EQ(list.directory(), folder);
    const auto& entries = list.entries();
    const auto innerEntry = std::find_if(entries.begin(), entries.end(),
        [&](const navigator::DirectoryEntry& e) { return e.text == inner; });
    ASSERT_NE(innerEntry, entries.end());
    list.select(static_cast<std::size_t>(innerEntry - entries.begin()));
    list.openSelectedEntry();
    EXPECT_EQ(list.directory(), folder + "\\" + inner);
    EXPECT_EQ(list.entries().back().text, inner);
    list.goToDirectory(folder + "\\" + inner + "\\..");
    EXPECT_EQ(list.directory(), folder);

    // Opened and saved, by replacement and in place (a second link), and nothing left beside.
    for (const std::string& name : {fileA, fileB}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "\\" + name;
        platform::FileBytes bytes;
        ASSERT_EQ(platform::readWholeFile(path, bytes).stage, platform::ReadStage::Done);
        EXPECT_EQ(bytes.view().substr(0, 4), "old ");
        ASSERT_EQ(
            platform::saveWholeFile(path, "new by replacement").stage, platform::SaveStage::Done);
        EXPECT_EQ(dir.read(folderName + "\\" + name), "new by replacement");
        EXPECT_EQ(sortedNames(folder), inside);
    }
    const std::string link = page->bar + ".lnk.txt";
    if (CreateHardLinkA((folder + "\\" + link).c_str(), (folder + "\\" + fileA).c_str(), nullptr)) {
        ASSERT_EQ(platform::saveWholeFile(folder + "\\" + fileA, "new in place").stage,
            platform::SaveStage::Done);
        EXPECT_EQ(dir.read(folderName + "\\" + link), "new in place");
        EXPECT_EQ(sortedNames(folder), sorted({inner, fileA, fileB, link}));
    }
    // The decoy was never touched.
    EXPECT_EQ(dir.read(page->backslash1 + "\\decoy.txt"), "decoy");
    EXPECT_EQ(sortedNames(dir.path(page->backslash1)), std::vector<std::string> {"decoy.txt"});
}

TEST(Win32TrailBytePaths, APathIsUnderAFolderOnlyByWholeCharacters)
{
    const PageNames* page = namesOfThisCodePage();
    if (page == nullptr)
        GTEST_SKIP() << "no double-byte names for code page " << GetACP();
    const std::string both = "c:\\" + page->backslash1 + page->backslash2;
    struct Row {
        std::string path;
        std::string dir;
        bool under;
    };
    const Row rows[] = {
        {both + "\\a.txt", both, true},
        {both, both, true},
        // The folder's last byte is a trail byte, not a separator.
        {both, "c:\\" + page->backslash1, false},
        {"c:\\" + page->backslash1 + "\\x", "c:\\" + page->backslash1, true},
        {"C:\\" + page->bar + "\\x", "c:\\" + page->bar, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path + " in " + row.dir);
        EXPECT_EQ(platform::isPathUnder(row.path, row.dir), row.under);
    }
}

} // namespace
} // namespace dirpad
