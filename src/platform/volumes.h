// The volumes that the drive list shows: each with its kind, its label and, for a network
// volume, the connection's name. On Linux a volume is a mount read from the mount table; on
// Windows it is a drive letter. A network volume is never asked anything while the list is built,
// so a dead server cannot hold up the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dirpad::platform {

enum class VolumeKind { Removable, Fixed, Network, Cd, RamDisk };

struct Volume {
    std::string mountPoint; // the mount point, or the drive's root ("c:\")
    VolumeKind kind = VolumeKind::Fixed;
    std::string label; // as the file system stores it; empty when none or not read
    std::string source; // the mount source; for a network volume the connection's name
    // What the drive list calls the volume: the letter and a colon ("c:") of a Windows drive;
    // empty for a mount, which is called by its mount point.
    std::string name {};
};

// Whether the absolute `path` lies on or below the absolute directory `dir` (a mount point or a
// drive's root). On Windows drive letters and names compare without case.
[[nodiscard]] bool isPathUnder(std::string_view path, std::string_view dir);

class VolumeTable {
public:
    virtual ~VolumeTable() = default;
    [[nodiscard]] virtual std::vector<Volume> volumes() = 0;
};

// The volumes of this machine as the system lists them.
[[nodiscard]] VolumeTable& systemVolumeTable();

#ifdef _WIN32
// Starts asking the system for its drives on a thread of its own; the system table's first call
// takes that answer, and later calls ask afresh. Called first thing at start, it lets the drives'
// round trips to the system (to Wine's mount manager, 1 to 3 ms a drive) overlap the making of
// the window.
void askVolumesAhead();
#endif

} // namespace dirpad::platform
