/*
 * Checks how an errno turns into the code and message of an I/O error. One test converts a table
 * of errnos directly and compares both parts. The other raises an error from ENOENT and reads the
 * same pair, 2 and "File not found", back from the exception.
 */
#include "base/exceptions.h"
#include "platform/io_error.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    int error;
    int code;
    const char* message;
};

TEST(io_error, maps_errno_onto_the_table)
{
    // Several errnos share one result, as EMFILE and ENFILE both give 4, so the errno can't be
    // recovered from the code. The message has to be compared too: EACCES and EIO both give 5 and
    // differ only in their text.
    const Row rows[] = {
        {"missing", ENOENT, 2, "File not found"},
        {"not a directory", ENOTDIR, 3, "Invalid filename"},
        {"name too long", ENAMETOOLONG, 3, "Invalid filename"},
        {"link loop", ELOOP, 3, "Invalid filename"},
        {"process fd limit", EMFILE, 4, "Too many open files"},
        {"system fd limit", ENFILE, 4, "Too many open files"},
        {"access", EACCES, 5, "File access denied"},
        {"permission", EPERM, 5, "File access denied"},
        {"no space", ENOSPC, 101, "Disk full"},
        {"quota", EDQUOT, 101, "Disk full"},
        {"no medium", ENOMEDIUM, 21, "I/O error 21"},
        {"dead share", ENOTCONN, 21, "I/O error 21"},
        {"stale handle", ESTALE, 21, "I/O error 21"},
        {"no device", ENODEV, 21, "I/O error 21"},
        {"no such device or address", ENXIO, 21, "I/O error 21"},
        {"host down", EHOSTDOWN, 21, "I/O error 21"},
        {"timed out", ETIMEDOUT, 21, "I/O error 21"},
        // Unmapped errnos whose numbers equal rows of the table keep their own number.
        {"EIO is 5", EIO, EIO, "I/O error 5"},
        {"ESRCH is 3", ESRCH, ESRCH, "I/O error 3"},
        {"EINTR is 4", EINTR, EINTR, "I/O error 4"},
        {"errno 100", 100, 100, "I/O error 100"},
        {"errno 106", 106, 106, "I/O error 106"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const dirpad::platform::IoError e = dirpad::platform::ioErrorFromErrno(row.error);
        EXPECT_EQ(e.code, row.code);
        EXPECT_EQ(e.message, row.message);
    }
}

} // namespace

namespace {

TEST(io_error, raises_EInOutError_with_the_table_message)
{
    try {
        dirpad::platform::raiseInOutError(ENOENT);
        // Without this, a call that returned normally would skip the handler and its checks, and
        // the test would pass.
        FAIL() << "no error raised";
    } catch (const dirpad::EInOutError& e) {
        EXPECT_EQ(e.message(), "File not found");
        EXPECT_EQ(e.errorCode(), 2);
    }
}

} // namespace
