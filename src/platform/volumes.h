// The mounted volumes that the drive list shows: which mounts count as volumes, their kinds and
// labels. Everything is read from the mount table and the local block devices; a network mount is
// never touched, so a dead server cannot hold up the window.
#pragma once

#include "platform/mountinfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace dirpad::platform {

enum class VolumeKind { Removable, Fixed, Network, Cd, RamDisk };

struct Volume {
    std::string mountPoint;
    VolumeKind kind = VolumeKind::Fixed;
    std::string label; // as the file system stores it; empty when none or not read
    std::string source; // the mount source; for a network volume the connection's name
};

// What the local devices say about a mounted file system. Asked only about mounts that are not
// network mounts; implementations touch nothing but local block devices.
class DeviceProbe {
public:
    virtual ~DeviceProbe() = default;
    [[nodiscard]] virtual bool isRemovable(const MountInfo& mount) = 0;
    // The volume label, or empty text when it can't be read.
    [[nodiscard]] virtual std::string label(const MountInfo& mount) = 0;
};

[[nodiscard]] bool isNetworkFileSystem(const std::string& fsType);
// Whether the absolute `path` lies on or below the absolute directory `dir` (a mount point).
[[nodiscard]] bool isPathUnder(std::string_view path, std::string_view dir);
// Whether a mount is a volume of its own: not a pseudo file system, not a system path, not a bind
// mount of a subdirectory. The root is always a volume.
[[nodiscard]] bool isListedMount(const MountInfo& mount);
// Network, CD, RAM disk, removable, fixed: the first that fits.
[[nodiscard]] VolumeKind classifyMount(const MountInfo& mount, DeviceProbe& probe);
// The listed volumes of a mount table, one per mount point (the mount on top wins), ordered by
// mount point, "/" first and always present. Removable and network volumes are not asked for a
// label.
[[nodiscard]] std::vector<Volume> selectVolumes(
    const std::vector<MountInfo>& mounts, DeviceProbe& probe);

class VolumeTable {
public:
    virtual ~VolumeTable() = default;
    [[nodiscard]] virtual std::vector<Volume> volumes() = 0;
};

// The mount table of this process's mount namespace, read from /proc/self/mountinfo without
// touching any mount point; empty when it can't be read.
[[nodiscard]] std::vector<MountInfo> systemMounts();
// /sys/block and the file systems' own labels of this machine.
[[nodiscard]] DeviceProbe& systemDeviceProbe();
// The volumes of this process's mount namespace, from /proc/self/mountinfo.
[[nodiscard]] VolumeTable& systemVolumeTable();

} // namespace dirpad::platform
