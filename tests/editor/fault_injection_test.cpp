// Faults injected into the editor's real load and save code (loadText and saveText, which TMemo
// calls), each row naming the bytes that must be on disk afterwards. The rows cover what
// file_io_test and memo_test do not: they check the error the user reads, and add the faults
// that need another user, a remount or a change between listing a file and opening it.
#include "base/exceptions.h"
#include "editor/text_file.h"
#include "editor/text_store.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <endian.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <ostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using dirpad::testing::contents;
using dirpad::testing::write;

namespace {

constexpr uid_t kOtherUser = 65534; // "nobody" on Debian
constexpr gid_t kOtherGroup = 65534;
const std::string kOld = "old text\r\n";
const std::string kNew = "new text\r\n";

// One temporary directory per row; the lock a row holds is let go and a mount over the
// directory is undone when the scene ends, before the directory is removed.
struct Scene {
    std::string dir;
    bool mounted = false;
    int heldFd = -1;
    std::string child = {}; // a command that runs the helper child under the fault, when set
    ino_t inode = 0; // the file's number before the act, where a row checks it is kept

    ~Scene()
    {
        if (heldFd >= 0)
            ::close(heldFd);
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    static bool exists(const std::string& file)
    {
        struct stat st { };
        return ::lstat(file.c_str(), &st) == 0;
    }
    void mountTmpfs(const char* options)
    {
        ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, options), 0);
        mounted = true;
    }
    static ino_t inodeOf(const std::string& file)
    {
        struct stat st { };
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_ino;
    }
    std::size_t entryCount() const
    {
        FILE* out = ::popen(("ls -A '" + dir + "' | wc -l").c_str(), "r");
        std::size_t count = 0;
        EXPECT_EQ(std::fscanf(out, "%zu", &count), 1);
        ::pclose(out);
        return count;
    }
};

// What a row needs of the machine; a row whose needs are not met is skipped with the reason.
enum class Needs {
    Nothing,
    Root, // mounting, another user, chown
    PrivateMounts, // root and a mount namespace of the child's own (unshare)
};

bool privateMountsWork()
{
    static const bool work = ::geteuid() == 0
        && std::system("unshare -m --propagation private true >/dev/null 2>&1") == 0;
    return work;
}

enum class Act { Load, Save };

struct Outcome {
    std::string kind; // the error kind's class name, empty after success
    std::string message;
    std::string loaded;
};

struct Row {
    const char* name = "";
    Needs needs = Needs::Nothing;
    // Prepares the fault and returns the path that the load or save is given.
    std::function<std::string(Scene&)> arrange = {};
    Act act = Act::Load;
    std::string saved = {}; // the editor's text for a save
    bool asOtherUser = false; // run in a child as an unprivileged user, through setpriv
    std::string kind = {}; // expected error kind, empty for success
    std::string reason = {}; // the system's text at the end of the message
    std::string loaded = {}; // the editor's text after a successful load
    std::vector<std::pair<std::string, std::string>> bytesAfter = {}; // file name -> bytes on disk
    std::function<void(Scene&)> check = {};
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// The row's name as a test name: "read-only file system: a load still works" becomes
// read_only_file_system_a_load_still_works.
std::string testName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        if (*c == '\'')
            continue;
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// The editor's text for a save as an edited store holds it: in more than one piece.
dirpad::editor::TextStore editedText(const std::string& bytes)
{
    dirpad::editor::TextStore text(std::string_view(bytes).substr(bytes.size() / 2));
    text.insert(0, std::string_view(bytes).substr(0, bytes.size() / 2));
    return text;
}

Outcome runInProcess(Act act, const std::string& path, const std::string& saved)
{
    Outcome outcome;
    try {
        if (act == Act::Load)
            outcome.loaded
                = dirpad::editor::loadText(path, dirpad::CodePage::current()).bytes.view();
        else
            dirpad::editor::saveText(path, editedText(saved));
    } catch (const dirpad::Exception& error) {
        outcome.kind = error.className();
        outcome.message = error.message();
    }
    return outcome;
}

// The helper child, started by `launcher`, prints the loaded text, or "<kind>: <message>"
// after exit code 1.
Outcome runInChild(
    const std::string& launcher, Act act, const std::string& path, const std::string& saved)
{
    const std::string helper = std::string(std::getenv("DIRPAD_BUILD_DIR")) + "/fault_helper";
    std::string command = launcher + " " + helper
        + (act == Act::Load ? " load '" + path + "'" : " save '" + path + "' '" + saved + "'");
    FILE* child = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(child);
    Outcome outcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.loaded = out;
    } else {
        const std::size_t colon = out.find(": ");
        EXPECT_NE(colon, std::string::npos) << "the helper failed: " << out;
        outcome.kind = out.substr(0, colon);
        outcome.message = colon == std::string::npos ? out : out.substr(colon + 2);
    }
    return outcome;
}

std::string expectedMessage(const Row& row, const std::string& path)
{
    if (row.kind == "EWriteError")
        return "Stream write error";
    const char* verb = row.kind == "EFOpenError" ? "Cannot open file \"" : "Cannot create file \"";
    return verb + path + "\". " + row.reason;
}

std::vector<Row> rows()
{
    return {
        {.name = "full file system: a save that does not fit keeps the old bytes",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    s.mountTmpfs("size=64k");
                    write(s.path("f"), kOld);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = std::string(100 << 10, 'n'),
            .kind = "EWriteError",
            .bytesAfter = {{"f", kOld}}},
        {.name = "read-only file system: a save is refused and the file kept",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    s.mountTmpfs("size=64k");
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::mount("tmpfs", s.dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                  "size=64k"),
                        0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .kind = "EFCreateError",
            .reason = "Read-only file system",
            .bytesAfter = {{"f", kOld}}},
        {.name = "read-only file system: a load still works",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    s.mountTmpfs("size=64k");
                    write(s.path("f"), "a\nb");
                    EXPECT_EQ(::mount("tmpfs", s.dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                  "size=64k"),
                        0);
                    return s.path("f");
                },
            .act = Act::Load,
            .loaded = "a\r\nb",
            .bytesAfter = {{"f", "a\nb"}}},
        {.name = "permission denied: another user's save is refused",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::chmod(s.dir.c_str(), 0755), 0);
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::chmod(s.path("f").c_str(), 0644), 0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .asOtherUser = true,
            .kind = "EFCreateError",
            .reason = "Permission denied",
            .bytesAfter = {{"f", kOld}}},
        {.name = "permission denied: another user cannot load an unreadable file",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::chmod(s.dir.c_str(), 0755), 0);
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::chmod(s.path("f").c_str(), 0600), 0);
                    return s.path("f");
                },
            .act = Act::Load,
            .asOtherUser = true,
            .kind = "EFOpenError",
            .reason = "Permission denied",
            .bytesAfter = {{"f", kOld}}},
        {.name = "permission granted: another user saves a file open to all",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::chmod(s.dir.c_str(), 0755), 0);
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::chmod(s.path("f").c_str(), 0666), 0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .asOtherUser = true,
            .bytesAfter = {{"f", kNew}}},
        {.name = "directory removed between listing and opening: load",
            .needs = Needs::Nothing,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::mkdir(s.path("sub").c_str(), 0755), 0);
                    write(s.path("sub/f"), kOld);
                    const std::string listed = s.path("sub/f");
                    std::system(("rm -rf '" + s.path("sub") + "'").c_str());
                    return listed;
                },
            .act = Act::Load,
            .kind = "EFOpenError",
            .reason = "No such file or directory",
            .check = [](Scene& s) { EXPECT_FALSE(Scene::exists(s.path("sub"))); }},
        {.name = "directory removed between listing and opening: save creates nothing",
            .needs = Needs::Nothing,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::mkdir(s.path("sub").c_str(), 0755), 0);
                    write(s.path("sub/f"), kOld);
                    const std::string listed = s.path("sub/f");
                    std::system(("rm -rf '" + s.path("sub") + "'").c_str());
                    return listed;
                },
            .act = Act::Save,
            .saved = kNew,
            .kind = "EFCreateError",
            .reason = "No such file or directory",
            .check = [](Scene& s) { EXPECT_FALSE(Scene::exists(s.path("sub"))); }},
        {.name = "file replaced by a FIFO between listing and loading: fails at once",
            .needs = Needs::Nothing,
            .arrange =
                [](Scene& s) {
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::unlink(s.path("f").c_str()), 0);
                    EXPECT_EQ(::mkfifo(s.path("f").c_str(), 0644), 0);
                    return s.path("f");
                },
            .act = Act::Load,
            .kind = "EFOpenError",
            .reason = "Invalid argument",
            .check =
                [](Scene& s) {
                    struct stat st { };
                    EXPECT_EQ(::lstat(s.path("f").c_str(), &st), 0);
                    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays";
                }},
        {.name = "file replaced by a FIFO between listing and saving: fails at once",
            .needs = Needs::Nothing,
            .arrange =
                [](Scene& s) {
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::unlink(s.path("f").c_str()), 0);
                    EXPECT_EQ(::mkfifo(s.path("f").c_str(), 0644), 0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .kind = "EFCreateError",
            .reason = "Invalid argument",
            .check =
                [](Scene& s) {
                    struct stat st { };
                    EXPECT_EQ(::lstat(s.path("f").c_str(), &st), 0);
                    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays";
                }},
        {.name = "lock held by another open file description: a save is refused",
            .needs = Needs::Nothing,
            .arrange =
                [](Scene& s) {
                    write(s.path("f"), kOld);
                    s.heldFd = ::open(s.path("f").c_str(), O_RDONLY);
                    struct flock lock { };
                    lock.l_type = F_RDLCK;
                    lock.l_whence = SEEK_SET;
                    EXPECT_EQ(::fcntl(s.heldFd, F_OFD_SETLK, &lock), 0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .kind = "EFCreateError",
            .reason = "The file is in use by another program",
            .bytesAfter = {{"f", kOld}}},
        {.name = "file owned by another user: root's save keeps owner and mode",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::chown(s.path("f").c_str(), kOtherUser, kOtherGroup), 0);
                    EXPECT_EQ(::chmod(s.path("f").c_str(), 0604), 0);
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .bytesAfter = {{"f", kNew}},
            .check =
                [](Scene& s) {
                    struct stat st { };
                    ASSERT_EQ(::stat(s.path("f").c_str(), &st), 0);
                    EXPECT_EQ(st.st_uid, kOtherUser);
                    EXPECT_EQ(st.st_gid, kOtherGroup);
                    EXPECT_EQ(st.st_mode & 07777, 0604u);
                }},
        // A file bound over another one (/etc/hosts in many containers) cannot be renamed over.
        {.name = "bind-mounted file: the save that cannot rename writes in place",
            .needs = Needs::PrivateMounts,
            .arrange =
                [](Scene& s) {
                    write(s.path("bound"), kOld);
                    write(s.path("f"), "the file under the mount");
                    s.child = "unshare -m --propagation private sh -c 'mount --bind "
                        + s.path("bound") + " " + s.path("f") + " && exec \"$0\" \"$@\"'";
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .bytesAfter = {{"bound", kNew}, {"f", "the file under the mount"}},
            .check
            = [](Scene& s) { EXPECT_EQ(s.entryCount(), 2u) << "the temporary file is removed"; }},
        // Only a privileged process may set a file capability, so its owner's new file could not
        // carry it: the save goes in place, which keeps the file and its other attributes (the
        // kernel itself drops the capability of a file that is written to).
        {.name = "an attribute the user may not copy: the save writes in place",
            .needs = Needs::Root,
            .arrange =
                [](Scene& s) {
                    EXPECT_EQ(::chown(s.dir.c_str(), kOtherUser, kOtherGroup), 0);
                    write(s.path("f"), kOld);
                    EXPECT_EQ(::chown(s.path("f").c_str(), kOtherUser, kOtherGroup), 0);
                    const vfs_cap_data capability {
                        htole32(VFS_CAP_REVISION_2), {{htole32(1u << CAP_NET_BIND_SERVICE), 0}}};
                    EXPECT_EQ(::setxattr(s.path("f").c_str(), "security.capability", &capability,
                                  sizeof capability, 0),
                        0);
                    EXPECT_EQ(::setxattr(s.path("f").c_str(), "user.note", "kept", 4, 0), 0);
                    s.inode = Scene::inodeOf(s.path("f"));
                    return s.path("f");
                },
            .act = Act::Save,
            .saved = kNew,
            .asOtherUser = true,
            .bytesAfter = {{"f", kNew}},
            .check =
                [](Scene& s) {
                    EXPECT_EQ(Scene::inodeOf(s.path("f")), s.inode);
                    char note[16] = {};
                    EXPECT_EQ(::getxattr(s.path("f").c_str(), "user.note", note, sizeof note), 4);
                    EXPECT_STREQ(note, "kept");
                    EXPECT_EQ(s.entryCount(), 1u) << "the temporary file is removed";
                }},
    };
}

class FaultInjection : public ::testing::TestWithParam<Row> { };

TEST_P(FaultInjection, keeps_the_bytes_on_disk)
{
    const Row& row = GetParam();
    if (row.needs == Needs::Root && ::geteuid() != 0)
        GTEST_SKIP() << "needs root (mounting, another user, chown)";
    if (row.needs == Needs::PrivateMounts && !privateMountsWork())
        GTEST_SKIP() << "needs root and a mount namespace of its own (unshare)";
    const dirpad::testing::TempDir temp("fault");
    ASSERT_TRUE(temp.valid());
    Scene scene {temp.path()};
    const std::string path = row.arrange(scene);

    // A load or save that waits for a FIFO's other end would hang the suite: end it instead.
    ::alarm(30);
    const std::string launcher = row.asOtherUser ? "setpriv --reuid=" + std::to_string(kOtherUser)
            + " --regid=" + std::to_string(kOtherGroup) + " --clear-groups"
                                                 : scene.child;
    const Outcome outcome = launcher.empty() ? runInProcess(row.act, path, row.saved)
                                             : runInChild(launcher, row.act, path, row.saved);
    ::alarm(0);

    EXPECT_EQ(outcome.kind, row.kind);
    if (!row.kind.empty()) {
        EXPECT_EQ(outcome.message, expectedMessage(row, path));
    }
    EXPECT_EQ(outcome.loaded, row.loaded);
    for (const auto& [name, bytes] : row.bytesAfter)
        EXPECT_EQ(contents(scene.path(name)), bytes) << name;
    if (row.check)
        row.check(scene);
}

INSTANTIATE_TEST_SUITE_P(fault_injection, FaultInjection, ::testing::ValuesIn(rows()), testName);

} // namespace
