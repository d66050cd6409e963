/*
 * Maps message identifiers to fixed English words and composes the longer texts that need a path,
 * a number or a reason. Fixed texts come back as views of string literals and cost no allocation;
 * composed ones are new strings that the caller owns. The functions share no state, so they may be
 * called in any order, even while static objects are being built.
 */
#include "base/message_text.h"

namespace dirpad {

std::string_view messageText(Message message)
{
    // There is no default label, so a compiler that checks enumeration switches can point out an
    // enumerator added without its text.
    switch (message) {
    case Message::FileNotFound:
        return "File not found";
    case Message::InvalidFilename:
        return "Invalid filename";
    case Message::TooManyOpenFiles:
        return "Too many open files";
    case Message::FileAccessDenied:
        return "File access denied";
    case Message::ReadBeyondEndOfFile:
        return "Read beyond end of file";
    case Message::DiskFull:
        return "Disk full";
    case Message::InvalidNumericInput:
        return "Invalid numeric input";
    case Message::FileInUse:
        return "The file is in use by another program";
    case Message::StreamWriteError:
        return "Stream write error";
    case Message::VolumeNotAnsweringTitle:
        return "Volume not answering";
    case Message::WaitOn:
        return "Wait on";
    case Message::GiveUp:
        return "Give up";
    case Message::VolumeGaveNoAnswer:
        return "Its volume did not answer, and the load was given up";
    case Message::CannotInsertLine:
        return "Unable to insert a line";
    case Message::TextExceedsMemoCapacity:
        return "Text exceeds memo capacity";
    case Message::ClipboardNotRepresentable:
        return "The clipboard text holds characters that the locale's character set cannot "
               "represent";
    case Message::ClipboardNotReceived:
        return "The clipboard text could not be received";
    case Message::CannotOpenDisplay:
        return "Cannot open the display";
    case Message::OutOfMemory:
        return "Out of memory";
    case Message::UnknownError:
        return "Unknown error";
    case Message::ApplicationErrorTitle:
        return "Application Error";
    }
    // Only a value outside the listed enumerators gets here, and it yields an empty view.
    return {};
}

std::string ioErrorText(int number)
{
    // Number 5 gives "I/O error 5"; a negative number keeps its sign.
    return "I/O error " + std::to_string(number);
}

std::string cutOffSaveText(std::string_view copy)
{
    std::string text = "A save of it was cut off, and it has changed since. Its old text is in \"";
    text.append(copy).append("\"");
    return text;
}

std::string volumeNotAnsweringText(FileAction action, std::string_view path)
{
    std::string text = "The volume of \"";
    text.append(path).append("\" does not answer.\n\n");
    // Create selects the save wording, Open the load wording.
    text.append(action == FileAction::Open ? "Wait on for it to load the file, or give up?"
                                           : "Wait on for it to save the file, or give up?");
    return text;
}

std::string saveNotConfirmedText(std::string_view path)
{
    std::string text = "The save of \"";
    text.append(path).append(
        "\" was not confirmed: its volume did not answer. The file may still hold its old text; "
        "save again once the volume answers.");
    return text;
}

std::string fileErrorText(FileAction action, std::string_view path, std::string_view reason)
{
    std::string text = action == FileAction::Open ? "Cannot open file \"" : "Cannot create file \"";
    // With Open, the path a.txt and the reason Disk full, the result is: Cannot open file "a.txt".
    // Disk full. The reason goes in as it is, with no full stop added.
    text.append(path).append("\". ").append(reason);
    return text;
}

} // namespace dirpad
