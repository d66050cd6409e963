#include "base/message_text.h"

namespace dirpad {

std::string_view messageText(Message message)
{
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
    case Message::CannotInsertLine:
        return "Unable to insert a line";
    case Message::TextExceedsMemoCapacity:
        return "Text exceeds memo capacity";
    case Message::ClipboardNotRepresentable:
        return "The clipboard text holds characters that the locale's character set cannot "
               "represent";
    case Message::CannotOpenDisplay:
        return "Cannot open the display";
    case Message::OutOfMemory:
        return "Out of memory";
    case Message::UnknownError:
        return "Unknown error";
    case Message::ApplicationErrorTitle:
        return "Application Error";
    }
    return {};
}

std::string ioErrorText(int number)
{
    return "I/O error " + std::to_string(number);
}

std::string fileErrorText(FileAction action, std::string_view path, std::string_view reason)
{
    std::string text = action == FileAction::Open ? "Cannot open file \"" : "Cannot create file \"";
    text.append(path).append("\". ").append(reason);
    return text;
}

} // namespace dirpad
