#include "platform/file_io.h"
#include "platform/posix/gathered_write.h"
#include "support/failing_mount.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <endian.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <map>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using dirpad::testing::contents;
using dirpad::testing::write;

namespace {

using dirpad::platform::kSharingViolation;
using dirpad::platform::readWholeFile;
using dirpad::platform::SaveStage;
using dirpad::platform::saveWholeFile;

// A text cut into `count` pieces of varied sizes, some of them empty, and the text they make.
struct Pieces {
    std::vector<std::string_view> views;
    std::string joined;
};

Pieces cutIntoPieces(const std::string& text, std::size_t count)
{
    Pieces pieces;
    std::mt19937 random(count);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t left = text.size() - at;
        const std::size_t size = i + 1 == count ? left : std::min<std::size_t>(left, random() % 7);
        pieces.views.push_back(std::string_view(text).substr(at, size));
        at += size;
    }
    pieces.joined = text.substr(0, at);
    return pieces;
}

std::string sampleText(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// A file's extended attributes, name to value.
using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const std::string& file)
{
    Attributes attributes;
    std::string names(XATTR_LIST_MAX, '\0');
    const ssize_t size = ::listxattr(file.c_str(), names.data(), names.size());
    EXPECT_GE(size, 0) << std::strerror(errno);
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name(names.c_str() + at);
        std::string value(XATTR_SIZE_MAX, '\0');
        const ssize_t length = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
        EXPECT_GE(length, 0) << name;
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        attributes[name] = value;
        at += name.size() + 1;
    }
    return attributes;
}

constexpr uint32_t kNobody = 65534;
constexpr uint32_t kNoId = ACL_UNDEFINED_ID;

// The bytes of an access or default ACL as the kernel keeps them in system.posix_acl_*: a
// version, then (tag, permissions, id) entries in the order of their tags.
std::string aclBytes(std::initializer_list<posix_acl_xattr_entry> entries)
{
    std::string bytes;
    const posix_acl_xattr_header header {htole32(POSIX_ACL_XATTR_VERSION)};
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (posix_acl_xattr_entry entry : entries) {
        entry = {htole16(entry.e_tag), htole16(entry.e_perm), htole32(entry.e_id)};
        bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return bytes;
}

class FileIo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir->valid()); }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_dir->path().c_str(), MNT_DETACH);
    }

    std::string path(const std::string& name) const { return m_dir->path(name); }

    static std::string load(const std::string& file)
    {
        dirpad::platform::FileBytes bytes;
        EXPECT_EQ(readWholeFile(file, bytes).stage, dirpad::platform::ReadStage::Done);
        return std::string(bytes.view());
    }
    // Names in the directory, so a test can see that no stray file was left behind.
    std::size_t entryCount() const
    {
        std::size_t count = 0;
        DIR* dir = ::opendir(m_dir->path().c_str());
        while (dirent* entry = ::readdir(dir))
            count += std::string_view(entry->d_name) != "."
                && std::string_view(entry->d_name) != "..";
        ::closedir(dir);
        return count;
    }
    // An open file description of `file` that holds a lock over the whole file, as another
    // program's load (F_RDLCK) or save (F_WRLCK) does.
    static int holdLock(const std::string& file, short type)
    {
        const int fd = ::open(file.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
        struct flock lock { };
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        return fd;
    }
    // Moves the test directory to where the file system keeps user attributes: /tmp where it
    // does (a tmpfs may not), else the build directory, which lies on the real disk.
    bool moveToDirectoryWithAttributes()
    {
        const char* const parents[] = {"/tmp", std::getenv("DIRPAD_BUILD_DIR")};
        for (const char* parent : parents) {
            if (parent == nullptr)
                continue;
            m_dir.emplace("file-io", parent);
            if (!m_dir->valid())
                continue;
            if (::setxattr(m_dir->path().c_str(), "user.probe", "1", 1, 0) == 0)
                return true;
        }
        return false;
    }
    bool mountSmallTmpfs()
    {
        if (::geteuid() != 0)
            return false;
        m_mounted = ::mount("tmpfs", m_dir->path().c_str(), "tmpfs", 0, "size=64k") == 0;
        return m_mounted;
    }

    // Made again elsewhere by moveToDirectoryWithAttributes.
    std::optional<dirpad::testing::TempDir> m_dir {std::in_place, "file-io"};
    bool m_mounted = false;
};

TEST_F(FileIo, load_reads_every_byte_of_a_file)
{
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
        dirpad::platform::FileBytes bytes;
        const auto start = std::chrono::steady_clock::now();
        const dirpad::platform::ReadResult read = readWholeFile(row.path, bytes);
        EXPECT_EQ(read.stage, dirpad::platform::ReadStage::Open);
        EXPECT_EQ(read.error, row.error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(bytes.size, 0u);
    }
    ::close(writer);
}

// A device that fails after the open (EIO) is an error, not a short file: taking the bytes read
// until then for the file would cut it at the next save. A file that reads whole on the same
// file system loads as usual.
TEST(load_from_a_failing_device, is_an_error_and_hands_back_no_bytes)
{
    const dirpad::testing::FailingMount mount;
    if (!mount.whyNot().empty())
        GTEST_SKIP() << mount.whyNot();
    dirpad::platform::FileBytes bytes;
    dirpad::platform::ReadResult read = readWholeFile(mount.path("good"), bytes);
    EXPECT_EQ(read.stage, dirpad::platform::ReadStage::Done);
    EXPECT_EQ(bytes.size, 300000u);
    read = readWholeFile(mount.path("failing"), bytes);
    EXPECT_EQ(read.stage, dirpad::platform::ReadStage::Read);
    EXPECT_EQ(read.error, EIO);
    EXPECT_EQ(bytes.size, 0u);
}

TEST_F(FileIo, load_shares_with_other_readers)
{
    write(path("a"), "text");
    const int reader = holdLock(path("a"), F_RDLCK);
    EXPECT_EQ(load(path("a")), "text");
    ::close(reader);
}

TEST_F(FileIo, save_replaces_the_content_exactly)
{
    write(path("a"), "old content that is longer");
    EXPECT_EQ(saveWholeFile(path("a"), "new\r\n").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "new\r\n");
    EXPECT_EQ(saveWholeFile(path("a"), "").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "");
    EXPECT_EQ(saveWholeFile(path("new"), "created").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("new")), "created");
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(FileIo, save_writes_pieces_in_order_in_both_save_forms)
{
    // More pieces than one gathering write takes, so that the batches must join up.
    const std::string text = sampleText(20000);
    const Pieces pieces = cutIntoPieces(text, 2 * dirpad::platform::kMaxPiecesPerWrite + 77);
    write(path("renamed"), "old");
    write(path("linked"), "old");
    ASSERT_EQ(::link(path("linked").c_str(), path("other").c_str()), 0);
    for (const char* name : {"renamed", "linked", "created"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveWholeFile(path(name), pieces.views).stage, SaveStage::Done);
        EXPECT_EQ(contents(path(name)), pieces.joined);
    }
    EXPECT_EQ(contents(path("other")), pieces.joined);
    const std::vector<std::string_view> none;
    EXPECT_EQ(saveWholeFile(path("renamed"), none).stage, SaveStage::Done);
    EXPECT_EQ(contents(path("renamed")), "");
}

// The system writes less than it is given at a file-size limit, at 2 GB a call and on some file
// systems; a writer that takes a few bytes a call, and is interrupted now and then, stands in.
TEST(gathered_write, resumes_after_short_and_interrupted_writes)
{
    const std::string text = sampleText(5000);
    const Pieces pieces = cutIntoPieces(text, 2500);
    for (const std::size_t most : {std::size_t {1}, std::size_t {3}, std::size_t {4096}}) {
        SCOPED_TRACE(most);
        std::string written(pieces.joined.size(), '?');
        int calls = 0;
        const int error = dirpad::platform::writeGathered(
            pieces.views, 0, [&](const iovec* batch, int count, off_t offset) -> ssize_t {
                EXPECT_LE(count, dirpad::platform::kMaxPiecesPerWrite);
                if (++calls % 5 == 0) {
                    errno = EINTR;
                    return -1;
                }
                std::size_t n = 0;
                for (int i = 0; i < count && n < most; ++i) {
                    const std::size_t take = std::min(batch[i].iov_len, most - n);
                    std::memcpy(written.data() + offset + n, batch[i].iov_base, take);
                    n += take;
                }
                return static_cast<ssize_t>(n);
            });
        EXPECT_EQ(error, 0);
        EXPECT_EQ(written, pieces.joined);
    }
    // A call that writes nothing is a full disk; one that fails gives its error.
    for (const auto& [result, errorNumber, expected] :
        {std::tuple {0, 0, ENOSPC}, std::tuple {-1, EIO, EIO}}) {
        // Copied for the lambda: clang 14 cannot capture structured bindings.
        const int callResult = result;
        const int callError = errorNumber;
        const int error = dirpad::platform::writeGathered(
            pieces.views, 0, [&](const iovec*, int, off_t) -> ssize_t {
                errno = callError;
                return callResult;
            });
        EXPECT_EQ(error, expected);
    }
}

TEST(byte_buffer, capacity_grows_and_shrinks_keeping_the_bytes)
{
    using dirpad::platform::allocateBytes;
    // A heap buffer and a mapped one, each grown past its room and shrunk again.
    for (const std::size_t size : {std::size_t {100}, std::size_t {3} << 20}) {
        SCOPED_TRACE(size);
        dirpad::platform::ByteBuffer buffer = allocateBytes(size, size / 2);
        EXPECT_GE(buffer.get_deleter().capacity, size + size / 2);
        const std::string text = sampleText(size);
        std::memcpy(buffer.get(), text.data(), size);
        dirpad::platform::setCapacity(buffer, 5 * size);
        ASSERT_GE(buffer.get_deleter().capacity, 5 * size);
        buffer[5 * size - 1] = 'z';
        EXPECT_EQ(std::string_view(buffer.get(), size), text);
        dirpad::platform::setCapacity(buffer, size);
        ASSERT_GE(buffer.get_deleter().capacity, size);
        EXPECT_EQ(std::string_view(buffer.get(), size), text);
    }
}

TEST_F(FileIo, save_failures_leave_the_file_untouched)
{
    write(path("readonly"), "kept");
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
        EXPECT_EQ(result.stage, SaveStage::Create);
        EXPECT_EQ(result.error, row.error);
    }
    for (const char* name : {"readonly", "loading", "saving"})
        EXPECT_EQ(contents(path(name)), "kept") << name;
    EXPECT_EQ(entryCount(), 4u);
    ::close(reader);
    ::close(writer);
}

TEST_F(FileIo, save_keeps_permissions_and_follows_a_symbolic_link)
{
    write(path("target"), "old");
    ASSERT_EQ(::chmod(path("target").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("target", path("link").c_str()), 0);
    EXPECT_EQ(saveWholeFile(path("link"), "new").stage, SaveStage::Done);
    struct stat st { };
    ASSERT_EQ(::lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents(path("target")), "new");
    ASSERT_EQ(::stat(path("target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(FileIo, save_writes_through_hard_links)
{
    write(path("a"), "old old old");
    ASSERT_EQ(::link(path("a").c_str(), path("b").c_str()), 0);
    EXPECT_EQ(saveWholeFile(path("a"), "new").stage, SaveStage::Done);
    EXPECT_EQ(contents(path("a")), "new");
    EXPECT_EQ(contents(path("b")), "new");
}

// A rename puts a new file in place of the old one, which must then carry the old one's extended
// attributes and access list, and no more: a list that the directory's default would give the
// new file must not widen who may read it.
TEST_F(FileIo, save_keeps_extended_attributes_and_the_access_list)
{
    if (!moveToDirectoryWithAttributes())
        GTEST_SKIP() << "no file system here keeps user attributes";
    const std::string ownAcl
        = aclBytes({{ACL_USER_OBJ, ACL_READ | ACL_WRITE, kNoId}, {ACL_USER, ACL_READ, kNobody},
            {ACL_GROUP_OBJ, ACL_READ, kNoId}, {ACL_MASK, ACL_READ, kNoId}, {ACL_OTHER, 0, kNoId}});
    const std::string wideDefault
        = aclBytes({{ACL_USER_OBJ, ACL_READ | ACL_WRITE | ACL_EXECUTE, kNoId},
            {ACL_USER, ACL_READ | ACL_WRITE, kNobody}, {ACL_GROUP_OBJ, ACL_READ, kNoId},
            {ACL_MASK, ACL_READ | ACL_WRITE, kNoId}, {ACL_OTHER, 0, kNoId}});
    struct Row {
        const char* name;
        mode_t mode;
        Attributes attributes;
        std::string directoryDefault; // the directory's default access list, if any
    };
    const Row rows[] = {
        {"a note and a named user's read access", 0640,
            {{"user.note", "kept"}, {"system.posix_acl_access", ownAcl}}, ""},
        {"the directory's default list does not reach the file", 0660, {}, wideDefault},
        {"both at once", 0640, {{"system.posix_acl_access", ownAcl}}, wideDefault},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = path(std::to_string(&row - rows));
        const std::string file = dir + "/f";
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        write(file, "old content");
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        for (const auto& [name, value] : row.attributes) {
            ASSERT_EQ(::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0), 0)
                << name << ": " << std::strerror(errno);
        }
        if (!row.directoryDefault.empty()) {
            ASSERT_EQ(::setxattr(dir.c_str(), "system.posix_acl_default",
                          row.directoryDefault.data(), row.directoryDefault.size(), 0),
                0);
        }
        const Attributes before = attributesOf(file);
        struct stat st { };
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        const mode_t modeBefore = st.st_mode;

        EXPECT_EQ(saveWholeFile(file, "new").stage, SaveStage::Done);
        EXPECT_EQ(contents(file), "new");
        EXPECT_EQ(attributesOf(file), before);
        // The group bits are the access list's mask where there is one.
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, modeBefore);
        EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) = 1").c_str()), 0)
            << "a temporary file was left behind";
    }
}

TEST_F(FileIo, a_full_disk_keeps_the_old_bytes)
{
    if (!mountSmallTmpfs())
        GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk case is not run";
    const std::string old(8 << 10, 'o');
    write(path("single"), old);
    write(path("linked"), old);
    ASSERT_EQ(::link(path("linked").c_str(), path("other").c_str()), 0);
    const std::string text(100 << 10, 'n');
    const Pieces pieces = cutIntoPieces(text, 3000);
    // The first file is replaced by a rename, the hard-linked one in place; the text in one
    // piece and in many.
    for (const char* name : {"single", "linked"}) {
        SCOPED_TRACE(name);
        for (const auto& result :
            {saveWholeFile(path(name), text), saveWholeFile(path(name), pieces.views)}) {
            EXPECT_EQ(result.stage, SaveStage::Write);
            EXPECT_EQ(result.error, ENOSPC);
            EXPECT_EQ(contents(path(name)), old);
        }
    }
    EXPECT_EQ(entryCount(), 3u);
}

} // namespace
