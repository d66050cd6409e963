// An in-memory platform::FileSystem for what this machine cannot produce: Windows drive and
// network paths, a volume that ignores case, a directory that refuses to be entered or listed, a
// volume that is not ready, a listing in an order of the test's choosing. Paths are split by the
// PathSyntax it is given (POSIX or Windows), so double-byte names split as the real code does.
// A directory lists its entries in the order they were added, handed out one at a time, and the
// entries handed out so far are counted.
#pragma once

#include "navigator/path_syntax.h"
#include "platform/file_system.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace dirpad::testing {

class FakeFileSystem final : public platform::FileSystem {
public:
    explicit FakeFileSystem(navigator::PathSyntax syntax)
        : m_syntax(std::move(syntax))
    {
    }

    // Adds a directory with all the directories above it; a path ending in a separator is a root.
    void addDirectory(const std::string& path);
    void addFile(const std::string& path);
    // Adds files named `names` to `directory` (made if missing), listed in the order given.
    void addFiles(const std::string& directory, const std::vector<std::string>& names);
    // Removes an entry and everything below it.
    void remove(const std::string& path);
    // Entering `path` fails with `error`; 0 lets it be entered again.
    void setEnterError(const std::string& path, int error);
    // Listing `path` fails with `error`.
    void setListError(const std::string& path, int error);
    void setVolumeFlags(platform::VolumeFlags flags) { m_flags = flags; }
    // Sets the working directory without any check, as the process would have it at start.
    void setWorkingDirectory(const std::string& path) { m_cwd = canonical(path); }
    [[nodiscard]] const std::string& workingDirectory() const { return m_cwd; }
    // Entries handed out by visitDirectory (and so by listDirectory) since the start.
    [[nodiscard]] std::size_t delivered() const { return m_delivered; }

    int changeDirectory(const std::string& path) override;
    int currentDirectory(std::string& path) override;
    bool isDirectory(const std::string& path) override;
    int listDirectory(const std::string& path, std::vector<platform::DirEntry>& entries) override;
    int visitDirectory(const std::string& path, const EntryVisitor& visit) override;
    platform::VolumeFlags volumeFlags(const std::string& path) override;

private:
    struct Node {
        bool directory = true;
        int enterError = 0;
        int listError = 0;
        std::vector<std::string> children; // in the order they were made
    };

    [[nodiscard]] std::string canonical(const std::string& path) const;
    [[nodiscard]] std::string parentOf(const std::string& canonicalPath) const;
    void add(const std::string& path, bool directory);

    navigator::PathSyntax m_syntax;
    std::map<std::string, Node> m_nodes;
    std::string m_cwd;
    platform::VolumeFlags m_flags;
    std::size_t m_delivered = 0;
};

} // namespace dirpad::testing
