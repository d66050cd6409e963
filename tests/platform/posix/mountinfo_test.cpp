/*
 * Tests the parser of the kernel's mount table at three levels: the unescaping of one field, the
 * parsing of one line, and the parsing of a whole text. A fixed text gives exact expected values,
 * including escaped names and a line that ends after its file system type. Malformed lines must
 * yield nothing and must not stop the lines after them from being read. The last test feeds in the
 * live table of the running machine, where only general properties can be checked.
 */
#include "platform/posix/mountinfo.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using dirpad::platform::MountInfo;
using dirpad::platform::parseMountInfo;
using dirpad::platform::parseMountInfoLine;
using dirpad::platform::unescapeMountField;

namespace {

// Lines as the kernel writes them: optional fields before the separator, octal escapes, a bind
// mount of a subdirectory, and the network and removable file systems the drive list tells apart.
constexpr const char* kFixture
    = "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
      "40 27 8:17 / /media/me/My\\040Stick rw,nosuid shared:40 master:2 - vfat /dev/sdb1 "
      "rw,fmask=0022\n"
      "41 27 254:0 /srv/data /home/me/data rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "42 27 0:45 / /mnt/nas rw,relatime - nfs4 nas:/export/Share rw,vers=4.2,addr=10.0.0.2\n"
      "43 27 0:46 / /mnt/win rw,relatime - cifs //FILESERVER/Public rw,vers=3.1.1\n"
      "44 27 0:47 / /home/me/remote rw,nosuid,nodev - fuse.sshfs me@host:/home/me rw,user_id=0\n"
      "45 27 11:0 / /media/cdrom ro,relatime - iso9660 /dev/sr0 ro,nojoliet\n"
      "46 27 0:48 / /tmp rw,nosuid,nodev - tmpfs tmpfs rw,size=1024k\n"
      "47 27 0:49 / /weird\\011tab\\134back\\012nl rw - ext4 /dev/vdb rw\n"
      "48 27 0:50 / /mnt/empty rw - tmpfs\n";

// Lists the mount point before the root, the reverse of their order in a mountinfo line, so a new
// row must not be copied across field by field.
struct Expected {
    std::string mountPoint;
    std::string root;
    std::string fsType;
    std::string source;
    unsigned major;
    unsigned minor;
};

TEST(MountInfo, fixture_lines)
{
    // Rows stand in the order of the fixture's lines, because the two are compared by index.
    const std::vector<Expected> expected = {
        {"/", "/", "ext4", "/dev/vda", 254, 0},
        {"/media/me/My Stick", "/", "vfat", "/dev/sdb1", 8, 17},
        {"/home/me/data", "/srv/data", "ext4", "/dev/vda", 254, 0},
        {"/mnt/nas", "/", "nfs4", "nas:/export/Share", 0, 45},
        {"/mnt/win", "/", "cifs", "//FILESERVER/Public", 0, 46},
        {"/home/me/remote", "/", "fuse.sshfs", "me@host:/home/me", 0, 47},
        {"/media/cdrom", "/", "iso9660", "/dev/sr0", 11, 0},
        {"/tmp", "/", "tmpfs", "tmpfs", 0, 48},
        {"/weird\ttab\\back\nnl", "/", "ext4", "/dev/vdb", 0, 49},
        {"/mnt/empty", "/", "tmpfs", "", 0, 50},
    };
    const std::vector<MountInfo> mounts = parseMountInfo(kFixture);
    // Fatal on purpose: the loop below indexes mounts by the size of the expected list.
    ASSERT_EQ(mounts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].mountPoint);
        EXPECT_EQ(mounts[i].mountPoint, expected[i].mountPoint);
        EXPECT_EQ(mounts[i].root, expected[i].root);
        EXPECT_EQ(mounts[i].fsType, expected[i].fsType);
        EXPECT_EQ(mounts[i].source, expected[i].source);
        EXPECT_EQ(mounts[i].major, expected[i].major);
        EXPECT_EQ(mounts[i].minor, expected[i].minor);
    }
    // These are the options after the source. The mount's own options, "rw,nosuid" on the same
    // line, come before the separator and must not be taken for them.
    EXPECT_EQ(mounts[1].superOptions, "rw,fmask=0022");
}

TEST(MountInfo, unescape)
{
    struct Row {
        const char* name;
        std::string in;
        std::string out;
    };
    // An escape is a backslash and three octal digits: \040 is 32, a blank, and \351 is 3*64 + 5*8
    // + 1 = 233, the byte E9. With an 8 among the digits, or only two digits left, the text passes
    // through unchanged.
    const std::vector<Row> rows = {
        {"blank", "a\\040b", "a b"},
        {"backslash", "\\134", "\\"},
        {"high byte", "\\351t\\351", "\xe9t\xe9"},
        {"not octal stays", "a\\08b", "a\\08b"},
        {"cut off stays", "a\\04", "a\\04"},
        {"plain", "/mnt/x", "/mnt/x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(unescapeMountField(row.in), row.out);
    }
}

TEST(MountInfo, malformed_lines_are_skipped)
{
    EXPECT_FALSE(parseMountInfoLine(""));
    // Has every field but the lone "-" that separates the optional fields from the file system
    // type.
    EXPECT_FALSE(parseMountInfoLine("27 1 254:0 / / rw,relatime shared:1 ext4 /dev/vda rw"));
    EXPECT_FALSE(parseMountInfoLine("27 1 x:0 / / rw - ext4 /dev/vda rw"));
    EXPECT_FALSE(parseMountInfoLine("27 1 8:0 / relative rw - ext4 /dev/vda rw"));
    const auto mounts = parseMountInfo("garbage\n27 1 254:0 / / rw - ext4 /dev/vda rw\n\n");
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
}

TEST(MountInfo, this_machines_table)
{
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    // Lines are counted and parsed from one reading of the table, so a mount that comes or goes
    // meanwhile can't make the two numbers differ.
    std::size_t lines = 0;
    std::istringstream count(text.str());
    for (std::string line; std::getline(count, line);)
        lines += line.empty() ? 0 : 1;

    const auto mounts = parseMountInfo(text.str());
    EXPECT_EQ(mounts.size(), lines) << "every line the kernel writes parses";
    bool root = false;
    for (const MountInfo& mount : mounts) {
        EXPECT_EQ(mount.mountPoint.front(), '/');
        EXPECT_FALSE(mount.fsType.empty());
        root = root || mount.mountPoint == "/";
    }
    EXPECT_TRUE(root);
}

} // namespace
