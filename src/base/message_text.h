// Every text that the user reads in a message, in one table, so that each front end shows the
// same words: the error kinds carry these texts, and the error boxes show them. The composed
// texts (an I/O error by number, a file that cannot be opened or created) are built here too.
#pragma once

#include <string>
#include <string_view>

namespace dirpad {

enum class Message {
    // The I/O error table, shown when a directory cannot be entered.
    FileNotFound,
    InvalidFilename,
    TooManyOpenFiles,
    FileAccessDenied,
    ReadBeyondEndOfFile,
    DiskFull,
    InvalidNumericInput,
    // A load or a save.
    FileInUse,
    StreamWriteError,
    // The file list could not hold another name.
    CannotInsertLine,
    // The editor.
    TextExceedsMemoCapacity,
    ClipboardNotRepresentable,
    // Start-up and the error boxes.
    CannotOpenDisplay,
    OutOfMemory,
    UnknownError,
    ApplicationErrorTitle,
};

[[nodiscard]] std::string_view messageText(Message message);

// "I/O error <number>", the I/O error table's text for a number that has no row of its own.
[[nodiscard]] std::string ioErrorText(int number);

enum class FileAction { Open, Create };

// `Cannot open file "<path>". <reason>` or `Cannot create file "<path>". <reason>`.
[[nodiscard]] std::string fileErrorText(
    FileAction action, std::string_view path, std::string_view reason);

} // namespace dirpad
