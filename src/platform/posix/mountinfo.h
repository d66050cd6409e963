// The lines of /proc/self/mountinfo as fields: which file system is mounted where, from which
// source, and which part of the source is visible there. Parsing is pure, so the mount table of
// any machine can be read in a test.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::platform {

struct MountInfo {
    unsigned major = 0; // the device number of the mounted file system (0 for most virtual ones)
    unsigned minor = 0;
    std::string root; // the directory of the source that is visible at the mount point
    std::string mountPoint; // absolute, with the kernel's octal escapes decoded
    std::string fsType; // "ext4", "nfs4", "fuse.sshfs", ...
    std::string source; // "/dev/sda1", "//nas/share", "server:/export", "tmpfs", ...
    std::string superOptions; // "rw,subvol=/@home", ...
};

// Decodes the kernel's octal escapes (\040 for a blank, \011, \012, \134 for a backslash); any
// other backslash stays as it is.
[[nodiscard]] std::string unescapeMountField(std::string_view field);

// One line, or nothing when the line is not a well-formed mountinfo line.
[[nodiscard]] std::optional<MountInfo> parseMountInfoLine(std::string_view line);

// Every well-formed line of a whole mountinfo text, in the kernel's order; malformed lines are
// skipped so that one odd line never hides the rest of the table.
[[nodiscard]] std::vector<MountInfo> parseMountInfo(std::string_view text);

} // namespace dirpad::platform
