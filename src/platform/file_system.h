// The file-system services that the navigator needs: the process's working directory, directory
// tests and listings, and a volume's case flags. One real implementation over POSIX; tests may
// supply a fake to reach what this machine cannot produce.
#pragma once

#include <string>
#include <vector>

namespace dirpad::platform {

enum class EntryKind {
    File,      // a regular file, or a symbolic link that leads to one
    Directory, // a directory, or a symbolic link that leads to one
    Other,     // FIFOs, sockets, devices, dangling links: never listed
};

struct DirEntry {
    std::string name; // the bytes as stored on disk
    EntryKind kind = EntryKind::Other;
    bool hidden = false; // the name starts with "."
};

struct VolumeFlags {
    bool casePreserving = true;
    bool caseSensitive = true;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Makes `path` the process's working directory. 0, or the errno of the failure.
    [[nodiscard]] virtual int changeDirectory(const std::string& path) = 0;
    // The working directory as the system reports it (absolute, no trailing "/" but at the root).
    // 0, or the errno of the failure (for instance when the directory was removed).
    [[nodiscard]] virtual int currentDirectory(std::string& path) = 0;
    [[nodiscard]] virtual bool isDirectory(const std::string& path) = 0;
    // The entries of a directory, "." and ".." left out, in the order the system delivers them.
    // 0, or the errno of the failure.
    [[nodiscard]] virtual int listDirectory(const std::string& path, std::vector<DirEntry>& entries) = 0;
    // The case flags of the volume (or casefolded directory) that holds `path`.
    [[nodiscard]] virtual VolumeFlags volumeFlags(const std::string& path) = 0;
};

// The real file system of this process.
[[nodiscard]] FileSystem& systemFileSystem();

// Makes `path` the working directory and returns the working directory as the system then
// reports it; throws EInOutError when either step fails.
[[nodiscard]] std::string enterDirectory(FileSystem& fileSystem, const std::string& path);

} // namespace dirpad::platform
