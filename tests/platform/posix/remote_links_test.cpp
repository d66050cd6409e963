// Symbolic links into a network share whose server does not answer, on real directories: listing
// the directory that holds them, and the lists built from it, must not wait for that server.
#include "navigator/directory_list.h"
#include "navigator/file_list.h"
#include "platform/file_system.h"
#include "support/hung_share.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using dirpad::CodePage;
using dirpad::navigator::DirectoryList;
using dirpad::platform::DirEntry;
using dirpad::platform::EntryKind;
using dirpad::platform::systemFileSystem;
using dirpad::testing::HungShare;
namespace fs = std::filesystem;

constexpr std::chrono::seconds kDeadline {20};

class RemoteLinksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before any thread starts: a new mount namespace needs a single-threaded process.
        if (::geteuid() != 0)
            s_whyNot = "mounting a FUSE share needs root; run the tests as root to cover this";
        else if (!dirpad::testing::usePrivateMounts())
            s_whyNot = "no private mount namespace here";
    }

    void SetUp() override
    {
        if (!s_whyNot.empty())
            GTEST_SKIP() << s_whyNot;
        m_temp.emplace("remote");
        ASSERT_TRUE(m_temp->valid());
        m_base = m_temp->path();
        fs::create_directories(m_base + "/hung share");
        fs::create_directories(m_base + "/list/sub");
        std::ofstream(m_base + "/list/file.txt") << "x";
        m_share = std::make_unique<HungShare>(m_base + "/hung share");
        if (!m_share->whyNot().empty())
            GTEST_SKIP() << m_share->whyNot();
        const std::string list = m_base + "/list/";
        // Into the share: at its mount point, below it, relatively, through a link, and through
        // a local link to the mount point.
        fs::create_symlink(m_base + "/hung share", list + "share");
        fs::create_symlink("../hung share/projects/2026", list + "deep");
        fs::create_symlink("share", list + "chain");
        fs::create_symlink(m_base + "/hop/notes.txt", list + "via hop");
        fs::create_symlink("hung share", m_base + "/hop");
        // Local links, followed as ever.
        fs::create_symlink("file.txt", list + "local");
        fs::create_symlink("sub", list + "dirlink");
        fs::create_symlink("../list/./sub/..", list + "updown");
        fs::create_symlink("nowhere", list + "dangling");
        fs::create_symlink("file.txt/x", list + "through a file");
    }

    void TearDown() override
    {
        m_share.reset(); // unmounted before the tree goes
        m_temp.reset();
    }

    std::optional<dirpad::testing::TempDir> m_temp;
    std::string m_base;
    std::unique_ptr<HungShare> m_share;
    static inline std::string s_whyNot;
};

TEST_F(RemoteLinksTest, listing_leaves_links_into_the_share_unfollowed)
{
    std::vector<DirEntry> entries;
    {
        HungShare::Watch watch(*m_share, kDeadline);
        ASSERT_EQ(systemFileSystem().listDirectory(m_base + "/list", entries), 0);
    }
    EXPECT_FALSE(m_share->released()) << "the listing waited for the share's server";
    std::map<std::string, EntryKind> got;
    for (const DirEntry& e : entries)
        got[e.name] = e.kind;
    const std::map<std::string, EntryKind> expected = {
        {"share", EntryKind::Remote},
        {"deep", EntryKind::Remote},
        {"chain", EntryKind::Remote},
        {"via hop", EntryKind::Remote},
        {"file.txt", EntryKind::File},
        {"sub", EntryKind::Directory},
        {"local", EntryKind::File},
        {"dirlink", EntryKind::Directory},
        {"updown", EntryKind::Directory},
        {"dangling", EntryKind::Other},
        {"through a file", EntryKind::Other},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(RemoteLinksTest, lists_start_beside_the_share_without_waiting_for_it)
{
    fs::current_path(m_base + "/list");
    std::vector<std::string> directories;
    std::vector<std::string> files;
    {
        HungShare::Watch watch(*m_share, kDeadline);
        DirectoryList dirList(
            systemFileSystem(), dirpad::navigator::PathSyntax::posix(CodePage::current()));
        dirList.rebuild();
        for (int i = 0; i < static_cast<int>(dirList.entries().size()); ++i) {
            if (dirList.entries()[static_cast<std::size_t>(i)].role
                == dirpad::navigator::EntryRole::Subdirectory)
                directories.push_back(dirList.entries()[static_cast<std::size_t>(i)].text);
        }
        dirpad::navigator::FileList fileList(
            systemFileSystem(), dirpad::navigator::PathSyntax::posix(CodePage::current()));
        fileList.windowCreated();
        files = fileList.entries().toVector();
        // Leaving for the parent asks the share nothing either.
        dirList.goToDirectory(m_base);
        EXPECT_EQ(dirList.directory(), m_base);
    }
    EXPECT_FALSE(m_share->released()) << "the lists waited for the share's server";
    // Links into the share are offered as directories to walk into; the file list keeps to what
    // it knows to be files.
    EXPECT_EQ(directories,
        (std::vector<std::string> {
            "chain", "deep", "dirlink", "share", "sub", "updown", "via hop"}));
    EXPECT_EQ(files, (std::vector<std::string> {"file.txt", "local"}));
}

} // namespace
