/*
 * Runs the system's file system object against real entries in a temporary directory. The fixture
 * sets up that directory for each test, and the tests fill it with direct system calls, so the
 * code under test isn't used to build its own input. Calls that can fail are expected to return 0
 * or the errno itself, with results passed back through a reference. Two of the tests change the
 * working directory, which belongs to the whole process.
 */
#include "platform/file_system.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using dirpad::platform::DirEntry;
using dirpad::platform::EntryKind;
using dirpad::platform::systemFileSystem;

class PosixFileSystemTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty m_dir.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.valid());
        m_dir = m_temp.path();
    }
    void touch(const std::string& name, mode_t mode = 0644)
    {
        ASSERT_TRUE(m_temp.touch(name, mode)) << name;
    }
    dirpad::testing::TempDir m_temp {"fs"};
    std::string m_dir;
};

TEST_F(PosixFileSystemTest, lists_every_kind_of_entry_classified)
{
    touch("plain.txt");
    touch("readonly.txt", 0444);
    touch(".hidden");
    // The byte FF never occurs in valid UTF-8. The name must still come back byte for byte, since
    // the map below looks it up that way.
    touch("bad\xFF"
          "name");
    ASSERT_EQ(::mkdir((m_dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((m_dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("plain.txt", (m_dir + "/link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (m_dir + "/link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (m_dir + "/dangling").c_str()), 0);
    // The two links point at each other, so following either one never reaches a file. They must
    // be listed as Other rather than make the whole listing fail.
    ASSERT_EQ(::symlink("loop-b", (m_dir + "/loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (m_dir + "/loop-b").c_str()), 0);
    ASSERT_EQ(::symlink(".", (m_dir + "/self").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = m_dir + "/socket";
    // Copying at most one byte less than the array leaves the last zero of the cleared address in
    // place, since copy() adds no terminator.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the directory, and it stays there after the
    // descriptor is closed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    std::vector<DirEntry> entries;
    ASSERT_EQ(systemFileSystem().listDirectory(m_dir, entries), 0);
    // Keyed by name, because the order in which a directory is read is not fixed.
    std::map<std::string, std::pair<EntryKind, bool>> got;
    for (const DirEntry& e : entries)
        got[e.name] = {e.kind, e.hidden};
    // A link takes the kind of its target, so "self", which points to ".", is a Directory. A link
    // whose target can't be reached is Other. Only the leading dot makes an entry hidden here.
    const std::map<std::string, std::pair<EntryKind, bool>> expected = {
        {"plain.txt", {EntryKind::File, false}},
        {"readonly.txt", {EntryKind::File, false}},
        {".hidden", {EntryKind::File, true}},
        {"bad\xFF"
         "name",
            {EntryKind::File, false}},
        {"sub", {EntryKind::Directory, false}},
        {"fifo", {EntryKind::Other, false}},
        {"socket", {EntryKind::Other, false}},
        {"link-to-file", {EntryKind::File, false}},
        {"link-to-dir", {EntryKind::Directory, false}},
        {"dangling", {EntryKind::Other, false}},
        {"loop-a", {EntryKind::Other, false}},
        {"loop-b", {EntryKind::Other, false}},
        {"self", {EntryKind::Directory, false}},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(PosixFileSystemTest, enters_and_reports_the_working_directory)
{
    auto& fs = systemFileSystem();
    ASSERT_EQ(::mkdir((m_dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(fs.changeDirectory(m_dir), 0);
    // A relative name, resolved against the directory entered just before.
    ASSERT_EQ(fs.changeDirectory("sub"), 0);
    std::string cwd;
    ASSERT_EQ(fs.currentDirectory(cwd), 0);
    EXPECT_EQ(cwd, m_dir + "/sub");
    EXPECT_EQ(fs.changeDirectory(m_dir + "/missing"), ENOENT);
    touch("file");
    EXPECT_EQ(fs.changeDirectory(m_dir + "/file"), ENOTDIR);
    EXPECT_TRUE(fs.isDirectory(m_dir));
    EXPECT_FALSE(fs.isDirectory(m_dir + "/file"));
    EXPECT_FALSE(fs.isDirectory(""));
    ASSERT_EQ(fs.changeDirectory("/"), 0);
    ASSERT_EQ(fs.currentDirectory(cwd), 0);
    EXPECT_EQ(cwd, "/");
}

TEST_F(PosixFileSystemTest, reports_a_removed_working_directory)
{
    auto& fs = systemFileSystem();
    ASSERT_EQ(::mkdir((m_dir + "/gone").c_str(), 0755), 0);
    // The directory has to be entered before it is removed: the process then stands in a directory
    // that no longer has a path, and asking for that path gives ENOENT.
    ASSERT_EQ(fs.changeDirectory(m_dir + "/gone"), 0);
    ASSERT_EQ(::rmdir((m_dir + "/gone").c_str()), 0);
    std::string cwd;
    EXPECT_EQ(fs.currentDirectory(cwd), ENOENT);
    std::vector<DirEntry> entries;
    EXPECT_EQ(fs.listDirectory(m_dir + "/gone", entries), ENOENT);
}

TEST_F(PosixFileSystemTest, a_temporary_directory_is_case_sensitive)
{
    EXPECT_TRUE(systemFileSystem().volumeFlags(m_dir).caseSensitive);
}

} // namespace
