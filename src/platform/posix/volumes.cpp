/*
 * Turns the mounts of the system into the volumes that a drive list shows. selectVolumes drops
 * what isListedMount rejects, keeps one mount for each mount point, then has classifyMount name
 * its kind and reads a label where that is allowed. Only the DeviceProbe passed in is asked about
 * devices; all other decisions rest on the text of the mount entries. The result is ordered by
 * mount point.
 */
#include "platform/posix/mount_volumes.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace dirpad::platform {

namespace {

// Kernel file systems that hold no user files of their own.
const std::set<std::string, std::less<>> kPseudoFileSystems = {"proc", "sysfs", "cgroup", "cgroup2",
    "devpts", "mqueue", "debugfs", "tracefs", "securityfs", "pstore", "bpf", "autofs", "fusectl",
    "configfs", "hugetlbfs", "binfmt_misc", "nsfs", "devtmpfs", "squashfs"};

const std::set<std::string, std::less<>> kNetworkFileSystems = {"nfs", "nfs4", "cifs", "smb3",
    "smbfs", "9p", "afs", "ceph", "glusterfs", "davfs", "ncpfs", "coda", "lustre"};

// FUSE file systems whose files live on another machine.
const std::set<std::string, std::less<>> kNetworkFuseTypes = {"sshfs", "rclone", "s3fs",
    "curlftpfs", "gcsfuse", "davfs2", "httpfs", "smbnetfs", "gvfsd-fuse", "glusterfs", "ceph-fuse",
    "cephfs", "goofys", "blobfuse", "blobfuse2", "afpfs", "juicefs", "nfs"};

bool isSystemPath(std::string_view mountPoint)
{
    // Tested before the wider /run rule, which would reject it: /run/media/u/STICK is listed,
    // /run/user/1000 is not.
    if (isPathUnder(mountPoint, "/run/media"))
        return false;
    return isPathUnder(mountPoint, "/proc") || isPathUnder(mountPoint, "/sys")
        || isPathUnder(mountPoint, "/dev") || isPathUnder(mountPoint, "/run");
}

// A btrfs subvolume is mounted with its own path as root; that is a volume, not a bind mount.
bool isSubvolumeMount(const MountInfo& mount)
{
    if (mount.fsType != "btrfs")
        return false;
    // For root "/@home" the whole option "subvol=/@home" has to be there. A bind mount of a folder
    // inside that subvolume has root "/@home/docs" but the same option, so it does not match.
    const std::string option = "subvol=" + mount.root;
    std::string_view options = mount.superOptions;
    while (!options.empty()) {
        const std::size_t comma = options.find(',');
        if (options.substr(0, comma) == option)
            return true;
        if (comma == std::string_view::npos)
            break;
        options.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

bool isPathUnder(std::string_view path, std::string_view dir)
{
    // The general test would look at the character after the slash, so "/home" would fail against
    // "/".
    if (dir == "/")
        return path.starts_with('/');
    // The match must end at a separator: "/mnt/usb2" is not under "/mnt/usb", while "/mnt/usb"
    // itself is. `dir` therefore comes without a trailing slash.
    return path.starts_with(dir) && (path.size() == dir.size() || path[dir.size()] == '/');
}

bool isNetworkFileSystem(const std::string& fsType)
{
    if (kNetworkFileSystems.contains(fsType))
        return true;
    std::string_view type = fsType;
    // "fuse.sshfs" is looked up as "sshfs"; a bare "fuse" names no helper and counts as local.
    if (type.starts_with("fuse.") || type.starts_with("fuseblk."))
        return kNetworkFuseTypes.contains(type.substr(type.find('.') + 1));
    return false;
}

bool isListedMount(const MountInfo& mount)
{
    // Comes before the filters, so that a root on squashfs, for one, is still listed.
    if (mount.mountPoint == "/")
        return true;
    if (kPseudoFileSystems.contains(mount.fsType) || isSystemPath(mount.mountPoint))
        return false;
    return mount.root == "/" || isSubvolumeMount(mount);
}

VolumeKind classifyMount(const MountInfo& mount, DeviceProbe& probe)
{
    // Network comes first so that the probe is not asked about a server that may not answer.
    if (isNetworkFileSystem(mount.fsType))
        return VolumeKind::Network;
    if (mount.fsType == "iso9660" || mount.fsType == "udf" || mount.source.starts_with("/dev/sr"))
        return VolumeKind::Cd;
    if (mount.fsType == "tmpfs" || mount.fsType == "ramfs")
        return VolumeKind::RamDisk;
    if (probe.isRemovable(mount))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

std::vector<Volume> selectVolumes(const std::vector<MountInfo>& mounts, DeviceProbe& probe)
{
    // A later mount on the same mount point hides the earlier one; the map keeps the later.
    std::map<std::string, const MountInfo*> byMountPoint;
    for (const MountInfo& mount : mounts) {
        if (isListedMount(mount))
            byMountPoint[mount.mountPoint] = &mount;
    }

    std::vector<Volume> volumes;
    volumes.reserve(byMountPoint.size() + 1);
    // Callers get a "/" entry even from an empty mount list. It goes in first, where the map's
    // order would put it too.
    if (!byMountPoint.contains("/"))
        volumes.push_back(Volume {"/", VolumeKind::Fixed, {}, {}});
    for (const auto& [mountPoint, mount] : byMountPoint) {
        Volume volume {mountPoint, classifyMount(*mount, probe), {}, mount->source};
        if (volume.kind != VolumeKind::Removable && volume.kind != VolumeKind::Network)
            volume.label = probe.label(*mount);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

} // namespace dirpad::platform
