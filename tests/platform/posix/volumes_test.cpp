/*
 * Tests how mount table text becomes the list of volumes, and how the system's own table is read.
 * The fixture tests feed fixed text through parseMountInfo into selectVolumes with a fake probe,
 * so kinds, labels, order and the questions put to the probe can be checked without touching a
 * device. The later tests go through systemVolumeTable on the running machine. Two of those mount
 * a real file system first, need root, and unmount it again before their temporary directory goes
 * away.
 */
#include "platform/posix/mount_volumes.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dirpad::platform;
using dirpad::testing::TempDir;

namespace {

// Rows follow Linux mountinfo: in row 27, 254:0 is the device, the first "/" the root inside the
// file system, the second the mount point. Optional fields such as shared:1 may stand before the
// lone "-", so type and source have to be found from the dash, not by a fixed column. The rows are
// not sorted by mount point, and the root comes eighth.
constexpr const char* kFixture
    = "20 27 0:20 / /proc rw - proc proc rw\n"
      "21 27 0:21 / /sys rw - sysfs sysfs rw\n"
      "22 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
      "23 22 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
      "24 27 0:24 / /run rw - tmpfs tmpfs rw\n"
      "25 24 0:25 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "26 24 8:17 / /run/media/me/STICK rw - vfat /dev/sdb1 rw\n"
      "27 1 254:0 / / rw shared:1 - ext4 /dev/vda rw\n"
      "28 27 254:0 /srv/data /home/me/data rw - ext4 /dev/vda rw\n"
      "29 27 0:45 / /mnt/nas rw - nfs4 NAS:/export/Share rw\n"
      "30 27 0:46 / /mnt/win rw - cifs //FILESERVER/Public rw\n"
      "31 27 0:47 / /home/me/remote rw - fuse.sshfs me@host:/home/me rw\n"
      "32 27 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
      "33 27 0:48 / /tmp rw - tmpfs tmpfs rw\n"
      "34 27 8:33 / /mnt/camera rw - vfat /dev/sdc1 rw\n"
      "35 27 0:49 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
      "36 27 0:50 / /mnt/auto rw - autofs systemd-1 rw\n"
      "37 27 8:2 / /mnt/old rw - ext4 /dev/sda2 rw\n"
      "38 27 8:3 / /mnt/old rw - xfs /dev/sda3 rw\n"
      "39 27 0:51 /@home /home rw - btrfs /dev/sda4 rw,subvol=/@home\n"
      "40 27 0:52 / /mnt/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n";

// The devices of the fixture: sdb is a removable stick, sdc a USB camera; labels by source.
class FakeProbe final : public DeviceProbe {
public:
    bool isRemovable(const MountInfo& mount) override
    {
        // Keyed by mount point, not source, because the tests look up paths. label() records here
        // too, so `asked` holds every mount the probe was questioned about and `labelled` just
        // those asked for a label.
        asked.insert(mount.mountPoint);
        return mount.source == "/dev/sdb1" || mount.source == "/dev/sdc1";
    }
    std::string label(const MountInfo& mount) override
    {
        asked.insert(mount.mountPoint);
        labelled.insert(mount.mountPoint);
        if (mount.source == "/dev/vda")
            return "SYSTEM";
        if (mount.source == "/dev/sdc1")
            return "CAMERA";
        return {};
    }
    std::set<std::string> asked;
    std::set<std::string> labelled;
};

TEST(Volumes, fixture_selection_and_kinds)
{
    struct Row {
        std::string mountPoint;
        VolumeKind kind;
        std::string label;
    };
    // Eleven of the 21 rows remain, sorted by mount point. Type alone does not decide: /tmp is
    // listed while the tmpfs mounts /run and /dev/shm are not. Nor does a root other than "/":
    // /home shows a btrfs subvolume and stays, /home/me/data shows a directory of the disk already
    // listed at "/" and goes. The camera's label is empty although the probe would answer
    // "CAMERA".
    const std::vector<Row> expected = {
        {"/", VolumeKind::Fixed, "SYSTEM"},
        {"/home", VolumeKind::Fixed, ""},
        {"/home/me/remote", VolumeKind::Network, ""},
        {"/media/cdrom", VolumeKind::Cd, ""},
        {"/mnt/camera", VolumeKind::Removable, ""},
        {"/mnt/gvfs", VolumeKind::Network, ""},
        {"/mnt/nas", VolumeKind::Network, ""},
        {"/mnt/old", VolumeKind::Fixed, ""},
        {"/mnt/win", VolumeKind::Network, ""},
        {"/run/media/me/STICK", VolumeKind::Removable, ""},
        {"/tmp", VolumeKind::RamDisk, ""},
    };
    FakeProbe probe;
    const std::vector<Volume> volumes = selectVolumes(parseMountInfo(kFixture), probe);
    // Must be an ASSERT: the loop and the fixed indexes 6 and 7 below would read past the end of a
    // shorter list.
    ASSERT_EQ(volumes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].mountPoint);
        EXPECT_EQ(volumes[i].mountPoint, expected[i].mountPoint);
        EXPECT_EQ(volumes[i].kind, expected[i].kind);
        EXPECT_EQ(volumes[i].label, expected[i].label);
    }
    EXPECT_EQ(volumes[6].source, "NAS:/export/Share");
    // The later of two mounts on one mount point is the one that shows.
    EXPECT_EQ(volumes[7].source, "/dev/sda3");
}

TEST(Volumes, network_and_removable_volumes_are_never_probed_for_labels)
{
    FakeProbe probe;
    (void)selectVolumes(parseMountInfo(kFixture), probe);
    for (const char* network : {"/mnt/nas", "/mnt/win", "/home/me/remote", "/mnt/gvfs"})
        EXPECT_FALSE(probe.asked.contains(network)) << network;
    // Only `labelled` is checked here, since isRemovable() also fills `asked` and the fake's
    // answer to it is what marks these two as removable.
    for (const char* removable : {"/mnt/camera", "/run/media/me/STICK"})
        EXPECT_FALSE(probe.labelled.contains(removable)) << removable;
}

TEST(Volumes, root_is_listed_whatever_it_is)
{
    FakeProbe probe;
    auto volumes = selectVolumes(parseMountInfo("1 0 0:2 / / rw - rootfs rootfs rw\n"
                                                "2 1 0:3 / /proc rw - proc proc rw\n"),
        probe);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
    // With no row for "/", the one row given is left out and the single volume returned is a root
    // that the text never mentioned.
    volumes = selectVolumes(parseMountInfo("2 1 0:3 / /proc rw - proc proc rw\n"), probe);
    ASSERT_EQ(volumes.size(), 1u) << "a root that is not a mount point of its own is listed too";
    EXPECT_EQ(volumes[0].mountPoint, "/");
}

TEST(Volumes, this_machine_lists_root_first)
{
    const auto volumes = systemVolumeTable().volumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].mountPoint, "/");
    // Strictly less, so a mount point listed twice fails as well as a wrong order.
    for (std::size_t i = 1; i < volumes.size(); ++i)
        EXPECT_LT(volumes[i - 1].mountPoint, volumes[i].mountPoint);
}

TEST(Volumes, real_tmpfs_is_a_ram_disk)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root; run the tests as root to cover this";
    (void)dirpad::testing::usePrivateMounts();
    const TempDir base("vol");
    ASSERT_TRUE(base.valid());
    const std::string mountPoint = base.path("ram disk");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
    ASSERT_EQ(::mount("dirpadram", mountPoint.c_str(), "tmpfs", 0, "size=1m"), 0) << errno;

    // Without this flag a volume missing from the list would pass, as the checks in the loop would
    // not run at all.
    bool found = false;
    for (const Volume& volume : systemVolumeTable().volumes()) {
        if (volume.mountPoint == mountPoint) {
            found = true;
            EXPECT_EQ(volume.kind, VolumeKind::RamDisk);
            EXPECT_EQ(volume.label, "");
        }
    }
    EXPECT_TRUE(found) << "the blank in the mount point is decoded from \\040";
    // Reached even when a check above fails, because EXPECT does not return; an ASSERT between
    // mount and here would leave the tmpfs mounted under `base`.
    EXPECT_EQ(::umount(mountPoint.c_str()), 0);
}

// A real ext4 file system with a label, on a loop device: the label is read from the file system
// itself and kept as it is (the entry lower-cases it later).
TEST(Volumes, real_labelled_disk_is_fixed_with_its_label)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a loop device needs root; run the tests as root to cover this";
    if (std::system("command -v mke2fs >/dev/null && test -e /dev/loop-control") != 0)
        GTEST_SKIP() << "mke2fs (e2fsprogs) or loop devices are missing here";
    (void)dirpad::testing::usePrivateMounts();
    const TempDir base("vol");
    ASSERT_TRUE(base.valid());
    const std::string image = base.path("disk.img");
    const std::string mountPoint = base.path("disk");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
    // The single quotes keep the shell from taking the "&" in the label as an operator. -F lets
    // mke2fs work on a plain file instead of a block device. Only the output of mke2fs is
    // discarded, so an error from mount still shows in the test log.
    ASSERT_EQ(std::system(("mke2fs -q -F -t ext4 -L 'Data&Disk' '" + image
                  + "' 4096 >/dev/null 2>&1 && "
                    "mount -o loop '"
                  + image + "' '" + mountPoint + "'")
                              .c_str()),
        0);

    bool found = false;
    for (const Volume& volume : systemVolumeTable().volumes()) {
        if (volume.mountPoint == mountPoint) {
            found = true;
            EXPECT_EQ(volume.kind, VolumeKind::Fixed);
            EXPECT_EQ(volume.label, "Data&Disk");
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(::umount(mountPoint.c_str()), 0);
}

} // namespace
