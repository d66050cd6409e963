// The I/O error message table: the text shown when a directory cannot be entered, chosen by the
// system's error number alone.
#pragma once

#include <string>

namespace dirpad::platform {

struct IoError {
    int code; // the table's code: 2, 3, 4, 5, 21, 101 for a mapped error, else the error itself
    std::string message; // "File not found", ..., else "I/O error %d"
};

// The table's row for a system error number (errno on Linux, GetLastError's code on Windows). A
// number that the platform does not map is shown as itself, even when it equals a row of the
// table (EIO is 5 on Linux).
[[nodiscard]] IoError ioErrorFromErrno(int error);

// Throws EInOutError for the system error number `error`.
[[noreturn]] void raiseInOutError(int error);

} // namespace dirpad::platform
