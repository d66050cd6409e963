#include "platform/io_error.h"

#include "base/exceptions.h"

#include <cerrno>

namespace dirpad::platform {

IoError ioErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return {2, "File not found"};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return {3, "Invalid filename"};
    case EMFILE:
    case ENFILE:
        return {4, "Too many open files"};
    case EACCES:
    case EPERM:
        return {5, "File access denied"};
    case ENOSPC:
    case EDQUOT:
        return {101, "Disk full"};
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
    case ENODEV:
    case ENXIO:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return {21, "I/O error 21"};
    default:
        // Rows 100 ("Read beyond end of file") and 106 ("Invalid numeric input") have no errno of
        // their own here.
        return {error, "I/O error " + std::to_string(error)};
    }
}

void raiseInOutError(int error)
{
    IoError e = ioErrorFromErrno(error);
    throw EInOutError(std::move(e.message), e.code);
}

} // namespace dirpad::platform
