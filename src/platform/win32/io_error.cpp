// The I/O error message table on Windows, where it is keyed by the system's own error codes:
// ERROR_FILE_NOT_FOUND is 2, ERROR_PATH_NOT_FOUND 3, ERROR_TOO_MANY_OPEN_FILES 4,
// ERROR_ACCESS_DENIED 5, and a drive that is not ready gives ERROR_NOT_READY, 21, which the
// table shows by its number. The table looks at the code alone.
#include "platform/io_error.h"

#include "base/exceptions.h"

namespace dirpad::platform {

IoError ioErrorFromErrno(int error)
{
    switch (error) {
    case 2:
        return {2, "File not found"};
    case 3:
        return {3, "Invalid filename"};
    case 4:
        return {4, "Too many open files"};
    case 5:
        return {5, "File access denied"};
    case 100:
        return {100, "Read beyond end of file"};
    case 101:
        return {101, "Disk full"};
    case 106:
        return {106, "Invalid numeric input"};
    default:
        return {error, "I/O error " + std::to_string(error)};
    }
}

void raiseInOutError(int error)
{
    IoError e = ioErrorFromErrno(error);
    throw EInOutError(std::move(e.message), e.code);
}

} // namespace dirpad::platform
