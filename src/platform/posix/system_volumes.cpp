// The real device probe and volume table of this machine.
#include "platform/posix/mount_volumes.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

// Reads until read() returns 0 rather than trusting a size from stat, since files under /proc and
// /sys do not report their real length there. A file that cannot be opened gives the same empty
// string as an empty one, and a read error ends the loop with the text gathered so far.
std::string readSmallFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    ssize_t n = 0;
    // A read interrupted by a signal is tried again. It enters the body with n at -1, so the
    // append needs its own check: cast to size_t, -1 would be a huge length.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// With a null buffer realpath() allocates the result, which has to be released with free() after
// the copy. An empty string means that the path did not resolve.
std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The block device behind a mount, or 0 when it has none (tmpfs, network and most virtual file
// systems). Some file systems (btrfs) report an anonymous device number; their source names the
// device then.
dev_t blockDevice(const MountInfo& mount)
{
    const std::string sysPath
        = "/sys/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    if (mount.major != 0 && ::access(sysPath.c_str(), F_OK) == 0)
        return makedev(mount.major, mount.minor);
    // stat() follows symbolic links, so a source that is a link to a device node works too. The
    // number wanted is st_rdev, the device that the node stands for; st_dev would be that of the
    // file system holding /dev.
    struct stat st { };
    if (mount.source.starts_with("/dev/") && ::stat(mount.source.c_str(), &st) == 0
        && S_ISBLK(st.st_mode))
        return st.st_rdev;
    return 0;
}

// The names in /dev/disk/by-label escape unsafe bytes as \xHH.
std::string decodeLabelName(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The bounds check comes first, so that all four characters exist before they are read,
        // and the digit checks keep std::stoi from throwing. In "My\x20Disk" the escape starts at
        // i = 2: "20" becomes a space, i moves to 5, and the loop's own step goes on to the "D" at
        // 6.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x'
            && std::isxdigit(static_cast<unsigned char>(name[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out.push_back(static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

std::string labelFromIoctl(const std::string& mountPoint)
{
    // O_NONBLOCK: opening must never wait for a device; the mount point is a local directory here.
    const int fd = ::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The extra zeroed byte keeps the label terminated even if the call fills all FSLABEL_MAX
    // bytes.
    char label[FSLABEL_MAX + 1] = {};
    const bool ok = ::ioctl(fd, FS_IOC_GETFSLABEL, label) == 0;
    ::close(fd);
    return ok ? std::string(label) : std::string();
}

std::string labelFromDevDisk(dev_t device)
{
    const std::string dirPath = "/dev/disk/by-label";
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return {};
    std::string label;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        std::string path = dirPath;
        path.append("/").append(name);
        struct stat st { };
        if (name == "." || name == ".." || ::stat(path.c_str(), &st) != 0)
            continue;
        // The entries are links named after labels, so the device number behind the link
        // identifies the match, and the link's name is the answer.
        if (S_ISBLK(st.st_mode) && st.st_rdev == device) {
            label = decodeLabelName(name);
            break;
        }
    }
    ::closedir(dir);
    return label;
}

class SystemDeviceProbe final : public DeviceProbe {
public:
    bool isRemovable(const MountInfo& mount) override
    {
        const dev_t device = blockDevice(mount);
        if (device == 0)
            return false;
        // The entry in /sys/dev/block is a link; only its resolved path shows the parent disk and
        // the bus. A partition ending in "/sda/sda1" is cut back to "/sda" below, where the
        // "removable" flag is found.
        std::string sysPath = realPath("/sys/dev/block/" + std::to_string(major(device)) + ":"
            + std::to_string(minor(device)));
        if (sysPath.empty())
            return false;
        // A partition's flags are its disk's, one directory up.
        if (::access((sysPath + "/partition").c_str(), F_OK) == 0)
            sysPath = sysPath.substr(0, sysPath.rfind('/'));
        if (readSmallFile(sysPath + "/removable").starts_with("1"))
            return true;
        // USB hard disks commonly report 0 in "removable", so the bus in the device path decides
        // for them.
        return sysPath.find("/usb") != std::string::npos
            || sysPath.find("/mmc") != std::string::npos;
    }

    std::string label(const MountInfo& mount) override
    {
        const dev_t device = blockDevice(mount);
        if (device == 0)
            return {};
        // The mounted file system is asked first. An empty answer covers both a failed call and a
        // missing label, and either leads to the search by device number.
        std::string label = labelFromIoctl(mount.mountPoint);
        return label.empty() ? labelFromDevDisk(device) : label;
    }
};

class SystemVolumeTable final : public VolumeTable {
public:
    std::vector<Volume> volumes() override
    {
        // The mount table is read anew on each call, so a later call sees volumes mounted since.
        return selectVolumes(systemMounts(), systemDeviceProbe());
    }
};

} // namespace

std::vector<MountInfo> systemMounts()
{
    return parseMountInfo(readSmallFile("/proc/self/mountinfo"));
}

DeviceProbe& systemDeviceProbe()
{
    // Built on the first call and kept until the program ends; callers share this one object and
    // must not delete it.
    static SystemDeviceProbe probe;
    return probe;
}

VolumeTable& systemVolumeTable()
{
    static SystemVolumeTable table;
    return table;
}

} // namespace dirpad::platform
