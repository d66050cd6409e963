// What a save leaves when it is killed midway or the disk fills: on the real disk, and on a btrfs
// image whose files clone, in a mount namespace of the test's own.
#include "base/exceptions.h"
#include "editor/text_file.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/posix/save_files.h"
#include "support/file_bytes.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using dirpad::testing::contents;
using dirpad::testing::TempDir;
using dirpad::testing::write;

namespace {

using dirpad::platform::DirEntry;
using dirpad::platform::Naming;
using dirpad::platform::removeStaleTemporaries;
using dirpad::platform::SaveJournal;
using dirpad::platform::SaveStage;
using dirpad::platform::SaveTemporary;
using dirpad::platform::saveWholeFile;
using dirpad::platform::systemFileSystem;
using Names = std::set<std::string>;

Names namesIn(const std::string& directory)
{
    Names names;
    DIR* dir = ::opendir(directory.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    if (dir)
        ::closedir(dir);
    return names;
}

// Runs `work` in a child process and kills it with SIGKILL `delay` after it has started.
// True when the child was killed before it finished.
template <class Work> bool killMidway(std::chrono::microseconds delay, Work work)
{
    int started[2];
    if (::pipe(started) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(started[0]);
        const char go = 'x';
        if (::write(started[1], &go, 1) == 1)
            work();
        ::_exit(0);
    }
    ::close(started[1]);
    char go = 0;
    const bool running = ::read(started[0], &go, 1) == 1;
    ::close(started[0]);
    if (running)
        std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

const std::vector<std::chrono::microseconds> kKillDelays = {std::chrono::microseconds(0),
    std::chrono::milliseconds(1), std::chrono::milliseconds(3), std::chrono::milliseconds(10),
    std::chrono::milliseconds(30), std::chrono::milliseconds(100)};

enum class Links { One, Two };

// Kills saves of a large text at several moments. Whenever the kill lands, after the next listing
// of its directory the file holds its old text or its new one, and nothing is left beside it.
void checkKilledSaves(const std::string& directory, Links links)
{
    const std::string file = directory + "/text";
    const std::string old(24 << 20, 'o');
    const std::string fresh(32 << 20, 'n');
    int killed = 0;
    for (const auto delay : kKillDelays) {
        SCOPED_TRACE(std::to_string(delay.count()) + " us");
        write(file, old);
        if (links == Links::Two) {
            ASSERT_EQ(::link(file.c_str(), (directory + "/other").c_str()), 0);
        }
        killed += killMidway(delay, [&] { (void)saveWholeFile(file, fresh); });
        // The next listing of the directory rolls back what a save that was cut off left.
        std::vector<DirEntry> entries;
        ASSERT_EQ(systemFileSystem().listDirectory(directory, entries), 0);
        const std::string now = contents(file);
        EXPECT_TRUE(now == old || now == fresh) << "a mix of old and new";
        Names left = namesIn(directory);
        EXPECT_EQ(left.erase("text"), 1u);
        if (links == Links::Two) {
            EXPECT_EQ(left.erase("other"), 1u);
            EXPECT_TRUE(contents(directory + "/other") == now) << "the links parted";
            ::unlink((directory + "/other").c_str());
        }
        EXPECT_TRUE(left.empty()) << *left.begin() << " was left beside the file";
        for (const std::string& name : left)
            ::unlink((directory + "/" + name).c_str());
    }
    EXPECT_GT(killed, 0) << "every save ended before it was killed";
    // A save that runs to its end leaves the file alone in its directory.
    write(file, old);
    EXPECT_EQ(saveWholeFile(file, fresh).stage, SaveStage::Done);
    EXPECT_TRUE(contents(file) == fresh);
    EXPECT_EQ(namesIn(directory), Names {"text"});
}

TEST(killed_save, leaves_the_old_or_the_new_text_and_nothing_else)
{
    const TempDir dir("killed-save");
    ASSERT_TRUE(dir.valid());
    checkKilledSaves(dir.path(), Links::One);
}

TEST(killed_save, in_place_is_rolled_back_by_the_next_listing)
{
    const TempDir dir("killed-save");
    ASSERT_TRUE(dir.valid());
    checkKilledSaves(dir.path(), Links::Two);
}

// Journals: a hard-linked file is overwritten in place, in steps, with its old content in a
// journal beside it. The test stops the save at each step in turn with the fault-injection hook.
int g_stopAt = 0;
void killAtStep(int step)
{
    if (step == g_stopAt)
        ::raise(SIGKILL);
}
void pauseAtStep(int step)
{
    if (step == g_stopAt) {
        const char stopped = 's';
        if (::write(STDOUT_FILENO, &stopped, 1) == 1)
            ::pause();
    }
}

// Saves `text` into `file` in a child that the hook stops at step `stop`: true when it was
// killed there, false when the save ran to its end first.
bool saveKilledAtStep(const std::string& file, const std::string& text, int stop)
{
    const pid_t child = ::fork();
    if (child == 0) {
        g_stopAt = stop;
        dirpad::platform::setSaveStepHook(killAtStep);
        (void)saveWholeFile(file, text);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

struct LinkedFile {
    std::string directory;
    std::string file = directory + "/text";
    std::string other = directory + "/other";
    void make(const std::string& bytes) const
    {
        ::unlink(other.c_str());
        write(file, bytes);
        ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    }
};

const std::string& oldText()
{
    static const std::string text(40 << 20, 'o');
    return text;
}
const std::string& newText()
{
    static const std::string text = std::string(40 << 20, 'n') + std::string(30 << 20, 'N');
    return text;
}

// Killed at every step of the save, on tmpfs (no reflinks): the next listing or the next load
// finds the old text or the new, the same in both links, and nothing beside.
TEST(journal, a_save_killed_at_any_step_is_rolled_back_by_a_listing_or_a_load)
{
    const TempDir dir("journal", "/dev/shm");
    ASSERT_TRUE(dir.valid());
    const LinkedFile linked {dir.path()};
    for (const bool byLoad : {false, true}) {
        int step = 1;
        for (; step < 40; ++step) {
            SCOPED_TRACE(
                (byLoad ? "load after step " : "listing after step ") + std::to_string(step));
            linked.make(oldText());
            if (!saveKilledAtStep(linked.file, newText(), step))
                break;
            // Cut off before its header was whole, the journal never had a name; later, it is
            // left beside the file for the listing or the load to find.
            EXPECT_EQ(namesIn(dir.path()).size(), step == 1 ? 2u : 3u);
            if (byLoad) {
                const auto loaded
                    = dirpad::editor::loadText(linked.file, dirpad::CodePage::current());
                EXPECT_TRUE(loaded.bytes.view() == oldText() || loaded.bytes.view() == newText());
            } else {
                std::vector<DirEntry> entries;
                ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
                EXPECT_EQ(entries.size(), 2u);
            }
            const std::string now = contents(linked.file);
            EXPECT_TRUE(now == oldText() || now == newText()) << "a mix of old and new";
            EXPECT_TRUE(contents(linked.other) == now);
            EXPECT_EQ(namesIn(dir.path()), (Names {"other", "text"}));
        }
        EXPECT_GT(step, 6) << "the save took fewer steps than it should";
        EXPECT_TRUE(contents(linked.file) == newText());
    }
}

// Where no unnamed file can be made, a journal is a save's temporary until its header is whole:
// cut off before that, it leaves no file under a journal's name, only a temporary that no process
// holds, which the next save in the directory removes; cut off after, the listing finds the
// journal under its name.
TEST(journal, without_unnamed_files_one_cut_off_before_its_header_leaves_a_stale_temporary)
{
    const TempDir dir("journal", "/dev/shm");
    ASSERT_TRUE(dir.valid());
    const LinkedFile linked {dir.path()};
    const struct {
        int stop;
        Names left; // beside the two links, before the listing
    } cases[] = {{1, {".dirpad-save-"}}, {2, {"text.dirpad-old"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cut off after step " + std::to_string(c.stop));
        linked.make(oldText());
        const pid_t child = ::fork();
        if (child == 0) {
            g_stopAt = c.stop;
            dirpad::platform::setSaveStepHook(killAtStep);
            const int fd = ::open(linked.file.c_str(), O_RDWR);
            struct stat st { };
            int error = 0;
            if (fd >= 0 && ::fstat(fd, &st) == 0)
                (void)SaveJournal::make(linked.file, fd, st, static_cast<off_t>(newText().size()),
                    error, Naming::Named);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        Names left;
        for (const std::string& name : namesIn(dir.path())) {
            if (name != "text" && name != "other")
                left.insert(name.starts_with(".dirpad-save-") ? ".dirpad-save-" : name);
        }
        EXPECT_EQ(left, c.left);
        std::vector<DirEntry> entries;
        ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
        removeStaleTemporaries(dir.path());
        EXPECT_EQ(namesIn(dir.path()), (Names {"other", "text"}));
        EXPECT_TRUE(contents(linked.file) == oldText());
    }
}

// A journal that a live save holds is left alone; once the save is gone, it is rolled back.
TEST(journal, a_live_saves_journal_is_left_alone)
{
    const TempDir dir("journal", "/dev/shm");
    ASSERT_TRUE(dir.valid());
    const LinkedFile linked {dir.path()};
    linked.make(oldText());
    int stopped[2];
    ASSERT_EQ(::pipe(stopped), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(stopped[1], STDOUT_FILENO);
        g_stopAt = 4; // within the overwrite
        dirpad::platform::setSaveStepHook(pauseAtStep);
        (void)saveWholeFile(linked.file, newText());
        ::_exit(0);
    }
    char mark = 0;
    ASSERT_EQ(::read(stopped[0], &mark, 1), 1);
    const std::string midway = contents(linked.file);
    EXPECT_TRUE(midway != oldText() && midway != newText()) << "the stop is not midway";
    std::vector<DirEntry> entries;
    ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_TRUE(contents(linked.file) == midway) << "a live save was rolled back";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
    EXPECT_TRUE(contents(linked.file) == oldText());
    EXPECT_EQ(namesIn(dir.path()), (Names {"other", "text"}));
    ::close(stopped[0]);
    ::close(stopped[1]);
}

// A file that changed after its save was cut off is never written back: the listing keeps the
// journal, and the load tells where the old text is, once.
TEST(journal, a_file_changed_since_is_not_written_back)
{
    const TempDir dir("journal", "/dev/shm");
    ASSERT_TRUE(dir.valid());
    const LinkedFile linked {dir.path()};
    linked.make(oldText());
    ASSERT_TRUE(saveKilledAtStep(linked.file, newText(), 5));
    // Another program writes the file afterwards, at another time.
    write(linked.file, "changed by another program");
    const struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, linked.file.c_str(), later, 0), 0);
    std::vector<DirEntry> entries;
    ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(contents(linked.file), "changed by another program");
    try {
        (void)dirpad::editor::loadText(linked.file, dirpad::CodePage::current());
        ADD_FAILURE() << "the load did not tell where the old text is";
    } catch (const dirpad::EFOpenError& error) {
        EXPECT_NE(error.message().find("text.dirpad-old-"), std::string::npos) << error.message();
    }
    const auto loaded = dirpad::editor::loadText(linked.file, dirpad::CodePage::current());
    EXPECT_EQ(loaded.bytes.view(), "changed by another program");
    // The old text is whole in the journal, after its header.
    for (const std::string& name : namesIn(dir.path())) {
        if (name.starts_with("text.dirpad-old-")) {
            EXPECT_TRUE(contents(dir.path(name)).substr(4096) == oldText());
        }
    }
}

// Where no unnamed file can be made, a save's new content lives under a name of its own, held
// under a lock; once no live process holds it, the next save in the directory removes it.
TEST(stale_temporaries, go_once_no_live_process_holds_them)
{
    const TempDir dir("stale");
    ASSERT_TRUE(dir.valid());
    write(dir.path("keep"), "not ours");
    write(dir.path(".dirpad-save-held"), "another save's");
    const int held = ::open(dir.path(".dirpad-save-held").c_str(), O_RDWR);
    struct flock lock { };
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        std::optional<SaveTemporary> temporary = SaveTemporary::create(dir.path(), Naming::Named);
        const char made = temporary && temporary->named() ? 'y' : 'n';
        if (::write(ready[1], &made, 1) == 1)
            ::pause();
        ::_exit(0);
    }
    char made = 0;
    ASSERT_EQ(::read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 'y');
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 0u) << "a live save's file was taken for stale";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);

    // The next named temporary cleans up first; it goes itself when it is dropped.
    EXPECT_TRUE(SaveTemporary::create(dir.path(), Naming::Named).has_value());
    EXPECT_EQ(namesIn(dir.path()), (Names {".dirpad-save-held", "keep"}));
    ::close(held);
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 1u);
    EXPECT_EQ(namesIn(dir.path()), Names {"keep"});
    ::close(ready[0]);
    ::close(ready[1]);
}

// A btrfs file system on a loop image, mounted where only this test sees it.
class Btrfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || !dirpad::testing::usePrivateMounts())
            GTEST_SKIP() << "a loop mount needs root and a mount namespace of the test's own";
        ASSERT_TRUE(m_dir.valid());
        const std::string image = m_dir.path("image");
        ASSERT_EQ(::mkdir(mountPoint().c_str(), 0755), 0);
        const std::string commands = "truncate -s 160M " + image + " && mkfs.btrfs -q -M " + image
            + " >/dev/null 2>&1 && mount -o loop " + image + " " + mountPoint();
        if (std::system(commands.c_str()) != 0)
            GTEST_SKIP() << "no btrfs here (mkfs.btrfs or a loop device is missing): " << commands;
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(mountPoint().c_str(), MNT_DETACH);
    }
    [[nodiscard]] std::string mountPoint() const { return m_dir.path("mnt"); }
    [[nodiscard]] std::string path(const std::string& name) const
    {
        return mountPoint() + "/" + name;
    }

    TempDir m_dir {"btrfs"};
    bool m_mounted = false;
};

ino_t inodeOf(const std::string& file)
{
    struct stat st { };
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(Btrfs, an_in_place_save_is_cloned_onto_the_file_which_keeps_its_inode_and_links)
{
    write(path("a"), std::string(1 << 20, 'o'));
    ASSERT_EQ(::link(path("a").c_str(), path("b").c_str()), 0);
    const ino_t inode = inodeOf(path("a"));
    for (const std::string& text : {std::string(3 << 20, 'n'), std::string("short")}) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(saveWholeFile(path("a"), text).stage, SaveStage::Done);
        EXPECT_TRUE(contents(path("a")) == text);
        EXPECT_TRUE(contents(path("b")) == text);
        EXPECT_EQ(inodeOf(path("a")), inode);
        EXPECT_EQ(namesIn(mountPoint()), (Names {"a", "b"}));
    }
}

// Reserving space does not reserve the blocks that overwriting a copy-on-write file needs, so a
// disk that fills during an overwrite would leave a mix; the new text is written beside instead.
TEST_F(Btrfs, a_disk_that_fills_during_an_in_place_save_keeps_the_old_bytes)
{
    const std::string old(32 << 20, 'o');
    write(path("a"), old);
    ASSERT_EQ(::link(path("a").c_str(), path("b").c_str()), 0);
    // The disk is filled, and 8 MB given back. The new text is no longer than the old, so nothing
    // needs reserving, but every block that it overwrites needs a new one.
    const std::string block(1 << 20, 'f');
    write(path("room"), std::string(8 << 20, 'r'));
    const int filler = ::open(path("filler").c_str(), O_WRONLY | O_CREAT, 0644);
    while (::write(filler, block.data(), block.size()) > 0) { }
    ::fsync(filler);
    ::close(filler);
    ASSERT_EQ(::unlink(path("room").c_str()), 0);
    ::sync();
    struct stat before { };
    ASSERT_EQ(::stat(path("a").c_str(), &before), 0);
    const auto result = saveWholeFile(path("a"), std::string(32 << 20, 'n'));
    EXPECT_EQ(result.stage, SaveStage::Write);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_TRUE(contents(path("a")) == old);
    EXPECT_TRUE(contents(path("b")) == old);
    // The new text never reached the file, so nothing was written back into it either.
    struct stat after { };
    ASSERT_EQ(::stat(path("a").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(Btrfs, killed_in_place_saves_leave_the_old_or_the_new_text)
{
    checkKilledSaves(mountPoint(), Links::Two);
}

} // namespace
