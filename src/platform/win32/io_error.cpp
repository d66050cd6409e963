// The I/O error message table on Windows, where it is keyed by the system's own error codes:
// ERROR_FILE_NOT_FOUND is 2, ERROR_PATH_NOT_FOUND 3, ERROR_TOO_MANY_OPEN_FILES 4,
// ERROR_ACCESS_DENIED 5, and a drive that is not ready gives ERROR_NOT_READY, 21, which the
// table shows by its number. The table looks at the code alone.
#include "platform/io_error.h"

#include "base/message_text.h"

namespace dirpad::platform {

IoError ioErrorFromErrno(int error)
{
    const auto row = [error](Message message) {
        return IoError {error, std::string(messageText(message))};
    };
    switch (error) {
    case 2:
        return row(Message::FileNotFound);
    case 3:
        return row(Message::InvalidFilename);
    case 4:
        return row(Message::TooManyOpenFiles);
    case 5:
        return row(Message::FileAccessDenied);
    case 100:
        return row(Message::ReadBeyondEndOfFile);
    case 101:
        return row(Message::DiskFull);
    case 106:
        return row(Message::InvalidNumericInput);
    default:
        return {error, ioErrorText(error)};
    }
}

} // namespace dirpad::platform
