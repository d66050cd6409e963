/*
 * Checks readWholeFile and saveWholeFile against real files in a temporary directory that each
 * test gets for itself. The tests prepare a file, call the load or save, and compare the error or
 * stage, the bytes on disk and often the number of directory entries, which shows up leftover
 * temporary files. Locks held through a second open file description play the part of another
 * program, and a small tmpfs mounted over the directory plays a full disk.
 */
#include "platform/file_io.h"
#include "support/file_bytes.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using dirpad::testing::contents;
using dirpad::testing::write;

namespace {

using dirpad::platform::kSharingViolation;
using dirpad::platform::readWholeFile;
using dirpad::platform::saveWholeFile;
using dirpad::platform::SaveStage;

// Gives each test its own directory and removes it afterwards, along with a tmpfs if the test
// mounted one.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the real name in place of the X's.
        char pattern[] = "/tmp/dirpad-file-io-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The unmount has to come before the removal, as a directory that is still a mount point
        // cannot be removed. MNT_DETACH lets it succeed even if a file there is still open.
        if (m_mounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    static std::string load(const std::string& file)
    {
        // The buffer ends with this function, so the result is a copy of its bytes and not the
        // view.
        dirpad::platform::FileBytes bytes;
        EXPECT_EQ(readWholeFile(file, bytes), 0);
        return std::string(bytes.view());
    }
    // Names in the directory, so a test can see that no stray file was left behind.
    std::size_t entryCount() const
    {
        std::size_t count = 0;
        DIR* dir = ::opendir(m_dir.c_str());
        while (dirent* entry = ::readdir(dir))
            count += std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..";
        ::closedir(dir);
        return count;
    }
    // An open file description of `file` that holds a lock over the whole file, as another
    // program's load (F_RDLCK) or save (F_WRLCK) does.
    static int holdLock(const std::string& file, short type)
    {
        // A read lock needs a descriptor open for reading and a write lock one open for writing.
        // The caller must close the returned descriptor, which also gives up the lock.
        const int fd = ::open(file.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
        // Zeroed for two reasons: l_len 0 stretches the lock to the end of the file however far it
        // grows, and F_OFD_SETLK demands l_pid 0.
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        // An F_OFD lock belongs to the open file description, so it conflicts with another open in
        // this same process. With a plain F_SETLK lock, which belongs to the process, the tests
        // would meet no conflict.
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        return fd;
    }
    // Covers the test directory with an empty 64 KiB file system. It returns false without root
    // rights or if the mount fails, and callers then skip.
    bool mountSmallTmpfs()
    {
        if (::geteuid() != 0)
            return false;
        m_mounted = ::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=64k") == 0;
        return m_mounted;
    }

    std::string m_dir;
    // Tells TearDown whether there is anything to unmount.
    bool m_mounted = false;
};

TEST_F(FileIo, load_reads_every_byte_of_a_file)
{
    // The length is given because the text holds a zero byte, where the constructor would
    // otherwise stop after "a".
    const std::string bytes("a\0\r\n\xff\x01z", 7);
    write(path("a"), bytes);
    EXPECT_EQ(load(path("a")), bytes);
    write(path("empty"), "");
    EXPECT_EQ(load(path("empty")), "");
}

TEST_F(FileIo, load_failures)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0755), 0);
    write(path("busy"), "x");
    // Held until the loop is over, so that the "busy" row meets the lock.
    const int writer = holdLock(path("busy"), F_WRLCK);
    struct Row {
        const char* name;
        std::string path;
        int error;
    };
    const Row rows[] = {
        {"missing file", path("missing"), ENOENT},
        {"empty path", "", ENOENT},
        {"missing directory", path("none/a"), ENOENT},
        {"a directory", path("dir"), EISDIR},
        {"a FIFO fails at once instead of waiting for a writer", path("fifo"), EINVAL},
        {"another open file description writes it", path("busy"), kSharingViolation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new buffer for each row, so the size check below cannot be upset by an earlier row.
        dirpad::platform::FileBytes bytes;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(readWholeFile(row.path, bytes), row.error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(bytes.size, 0u);
    }
    ::close(writer);
}

TEST_F(FileIo, load_shares_with_other_readers)
{
    write(path("a"), "text");
    // Read locks can be shared, so this one must not turn the load away as the write lock in
    // load_failures does.
    const int reader = holdLock(path("a"), F_RDLCK);
    EXPECT_EQ(load(path("a")), "text");
    ::close(reader);
}

TEST_F(FileIo, save_replaces_the_content_exactly)
{
    // Longer than what follows: if the 5 new bytes were laid over these 26 without cutting the
    // file, the old tail would remain.
    write(path("a"), "old content that is longer");
    EXPECT_EQ(saveWholeFile(path("a"), "new\r\n").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "new\r\n");
    EXPECT_EQ(saveWholeFile(path("a"), "").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "");
    EXPECT_EQ(saveWholeFile(path("new"), "created").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("new")), "created");
    // Just "a" and "new"; a temporary file left by any of the three saves would raise the count.
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(FileIo, save_failures_leave_the_file_untouched)
{
    write(path("readonly"), "kept");
    // Root is not stopped by mode bits when opening a file, so the EACCES expected below cannot be
    // left to the open alone.
    ASSERT_EQ(::chmod(path("readonly").c_str(), 0444), 0);
    write(path("loading"), "kept");
    const int reader = holdLock(path("loading"), F_RDLCK);
    write(path("saving"), "kept");
    const int writer = holdLock(path("saving"), F_WRLCK);
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0755), 0);
    struct Row {
        const char* name;
        std::string path;
        int error;
    };
    const Row rows[] = {
        {"empty path", "", ENOENT},
        {"missing directory", path("none/a"), ENOENT},
        {"a directory", path("dir"), EISDIR},
        {"no write bit, also for root", path("readonly"), EACCES},
        {"another open file description reads it", path("loading"), kSharingViolation},
        {"another open file description writes it", path("saving"), kSharingViolation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = saveWholeFile(row.path, "new");
        // Each refusal must come at this stage, before any byte is written.
        EXPECT_EQ(result.stage, SaveStage::Create);
        EXPECT_EQ(result.error, row.error);
    }
    for (const char* name : {"readonly", "loading", "saving"})
        EXPECT_EQ(contents(path(name)), "kept") << name;
    // The three files and "dir"; the failed saves added nothing, not even "none".
    EXPECT_EQ(entryCount(), 4u);
    ::close(reader);
    ::close(writer);
}

TEST_F(FileIo, save_keeps_permissions_and_follows_a_symbolic_link)
{
    write(path("target"), "old");
    ASSERT_EQ(::chmod(path("target").c_str(), 0640), 0);
    // The link's text is relative, so it resolves in the link's own directory.
    ASSERT_EQ(::symlink("target", path("link").c_str()), 0);
    EXPECT_EQ(saveWholeFile(path("link"), "new").stage, SaveStage::Done);
    struct stat st {};
    // lstat looks at the link itself, to show that it was not replaced by a regular file; the stat
    // further down follows it to the target.
    ASSERT_EQ(::lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents(path("target")), "new");
    ASSERT_EQ(::stat(path("target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(), 2u);
}

// Both names must still lead to the same file. Renaming a new file over "a" would leave "b" with
// the old text, so this save has to write in place.
TEST_F(FileIo, save_writes_through_hard_links)
{
    write(path("a"), "old old old");
    ASSERT_EQ(::link(path("a").c_str(), path("b").c_str()), 0);
    EXPECT_EQ(saveWholeFile(path("a"), "new").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "new");
    EXPECT_EQ(contents(path("b")), "new");
}

TEST_F(FileIo, a_full_disk_keeps_the_old_bytes)
{
    if (!mountSmallTmpfs())
        GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk case is not run";
    // The two files take 16 KiB of the 64 KiB, as "other" shares the bytes of "linked". The new
    // text of 100 KiB is larger than the whole file system, so it cannot fit even if the old bytes
    // were given up first.
    const std::string old(8 << 10, 'o');
    write(path("single"), old);
    write(path("linked"), old);
    ASSERT_EQ(::link(path("linked").c_str(), path("other").c_str()), 0);
    const std::string text(100 << 10, 'n');
    // The first file is replaced by a rename, the hard-linked one in place.
    for (const char* name : {"single", "linked"}) {
        SCOPED_TRACE(name);
        const auto result = saveWholeFile(path(name), text);
        EXPECT_EQ(result.stage, SaveStage::Write);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_EQ(contents(path(name)), old);
    }
    // "single", "linked" and "other": the failed save by rename must also remove its unfinished
    // new file.
    EXPECT_EQ(entryCount(), 3u);
}

} // namespace
