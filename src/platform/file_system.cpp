#include "platform/file_system.h"

#include "platform/io_error.h"

namespace dirpad::platform {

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
