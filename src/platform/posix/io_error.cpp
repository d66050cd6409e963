/*
 * Turns an errno into the number and text of an IoError; related causes share one row, and an
 * errno without a row keeps its own number, with the text that ioErrorText gives for it.
 */
#include "platform/io_error.h"

#include "base/message_text.h"

#include <cerrno>

namespace dirpad::platform {

IoError ioErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return {2, std::string(messageText(Message::FileNotFound))};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return {3, std::string(messageText(Message::InvalidFilename))};
    case EMFILE:
    case ENFILE:
        return {4, std::string(messageText(Message::TooManyOpenFiles))};
    case EACCES:
    case EPERM:
        return {5, std::string(messageText(Message::FileAccessDenied))};
    // A used-up quota counts as a full disk, and so does the ENOSPC that writeGathered returns for
    // a write of zero bytes.
    case ENOSPC:
    case EDQUOT:
        return {101, std::string(messageText(Message::DiskFull))};
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
    case ENODEV:
    case ENXIO:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return {21, ioErrorText(21)};
    default:
        // Rows 100 (Message::ReadBeyondEndOfFile) and 106 (Message::InvalidNumericInput) have no
        // errno of their own here.
        return {error, ioErrorText(error)};
    }
}

} // namespace dirpad::platform
