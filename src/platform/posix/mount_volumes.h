// The mounted volumes of a Linux machine: which mounts count as volumes, their kinds and labels.
// Everything is read from the mount table and the local block devices; a network mount is never
// touched.
#pragma once

#include "platform/posix/mountinfo.h"
#include "platform/volumes.h"

#include <string>
#include <vector>

namespace dirpad::platform {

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

// The mount table of this process's mount namespace, read from /proc/self/mountinfo without
// touching any mount point; empty when it can't be read.
[[nodiscard]] std::vector<MountInfo> systemMounts();
// /sys/block and the file systems' own labels of this machine.
[[nodiscard]] DeviceProbe& systemDeviceProbe();

} // namespace dirpad::platform
