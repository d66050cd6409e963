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
    // A file call that its volume has not answered: the box that asks whether to wait on, its
    // buttons, and the reason a load gives when the user gave up.
    VolumeNotAnsweringTitle,
    WaitOn,
    GiveUp,
    VolumeGaveNoAnswer,
    // The file list could not hold another name.
    CannotInsertLine,
    // The editor.
    TextExceedsMemoCapacity,
    ClipboardNotRepresentable,
    ClipboardNotReceived,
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

// The question of the box shown while a load or a save of the file waits for its volume.
[[nodiscard]] std::string volumeNotAnsweringText(FileAction action, std::string_view path);

// What a save that the user gave up on leaves: it was not confirmed, and what the file holds.
[[nodiscard]] std::string saveNotConfirmedText(std::string_view path);

// The reason a load gives when a save of the file was cut off and the file changed since: which
// copy holds its old text.
[[nodiscard]] std::string cutOffSaveText(std::string_view copy);

// `Cannot open file "<path>". <reason>` or `Cannot create file "<path>". <reason>`.
[[nodiscard]] std::string fileErrorText(
    FileAction action, std::string_view path, std::string_view reason);

} // namespace dirpad
