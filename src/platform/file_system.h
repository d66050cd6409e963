// The file-system services that the navigator needs: the process's working directory, directory
// tests and listings, and a volume's case flags. One real implementation per system (POSIX or
// Win32); tests may supply a fake to reach what the machine cannot produce. Error numbers are the
// system's own: errno on Linux, GetLastError's codes on Windows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dirpad::platform {

enum class EntryKind {
    File, // a regular file, or a symbolic link that leads to one
    Directory, // a directory, or a symbolic link that leads to one
    Other, // FIFOs, sockets, devices, dangling links: never listed
    // A symbolic link (or an untyped entry) that leads onto a network volume other than the
    // listed directory's own. It is not followed, so a server that does not answer cannot hold up
    // the listing; what it leads to is known only once the user walks into it.
    Remote,
};

struct DirEntry {
    std::string name; // the bytes as stored on disk
    EntryKind kind = EntryKind::Other;
    bool hidden = false; // the name starts with "." (Linux), or has the hidden attribute
};

struct VolumeFlags {
    bool casePreserving = true;
    bool caseSensitive = true;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Makes `path` the process's working directory. 0, or the system's error number of the failure.
    [[nodiscard]] virtual int changeDirectory(const std::string& path) = 0;
    // The working directory as the system reports it (absolute, no trailing separator but at the
    // root).
    // 0, or the system's error number of the failure (for instance when the directory was removed).
    [[nodiscard]] virtual int currentDirectory(std::string& path) = 0;
    [[nodiscard]] virtual bool isDirectory(const std::string& path) = 0;
    // The entries of a directory, "." and ".." left out, in the order the system delivers them.
    // 0, or the system's error number of the failure.
    [[nodiscard]] virtual int listDirectory(const std::string& path, std::vector<DirEntry>& entries)
        = 0;
    // The same entries handed to `visit` one by one as they are read, so that a caller can show
    // progress during a long listing. The entry may be moved from. 0, or the system's error number
    // of the failure (entries visited before a failure stay visited).
    using EntryVisitor = std::function<void(DirEntry&)>;
    [[nodiscard]] virtual int visitDirectory(const std::string& path, const EntryVisitor& visit);
    // The case flags of the volume (or casefolded directory) that holds `path`.
    [[nodiscard]] virtual VolumeFlags volumeFlags(const std::string& path) = 0;
};

// The real file system of this process.
[[nodiscard]] FileSystem& systemFileSystem();

// The absolute form of `path` as the system forms it: GetFullPathNameA on Windows, which also
// knows each drive's own working directory. Nothing on Linux, which has no such call: the caller
// joins the path to the working directory by name.
[[nodiscard]] std::optional<std::string> systemFullPathName(const std::string& path);

// Makes `path` the working directory and returns the working directory as the system then
// reports it; throws EInOutError when either step fails.
[[nodiscard]] std::string enterDirectory(FileSystem& fileSystem, const std::string& path);

} // namespace dirpad::platform
