/*
 * Builds a visitor-style listing and a checked directory change from the file system's virtual
 * calls.
 */
#include "platform/file_system.h"

#include "platform/io_error.h"

namespace dirpad::platform {

int FileSystem::visitDirectory(const std::string& path, const EntryVisitor& visit)
{
    std::vector<DirEntry> entries;
    const int error = listDirectory(path, entries);
    // Entries collected before a failure are still visited; the error is returned only after the
    // loop.
    for (DirEntry& entry : entries)
        visit(entry);
    return error;
}

std::string enterDirectory(FileSystem& fileSystem, const std::string& path)
{
    if (const int error = fileSystem.changeDirectory(path))
        raiseInOutError(error);
    std::string now;
    if (const int error = fileSystem.currentDirectory(now))
        raiseInOutError(error);
    return now;
}

} // namespace dirpad::platform
