#include "platform/system_text.h"

#include "base/message_text.h"
#include "platform/file_io.h"

#include <clocale>
#include <cstring>

namespace dirpad::platform {

std::string systemErrorText(int error)
{
    // A lock conflict has no errno of its own; its text says what the user has to know.
    if (error == kSharingViolation)
        return std::string(messageText(Message::FileInUse));
    return std::strerror(error);
}

std::string userInterfaceLocale()
{
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    return name ? name : "";
}

} // namespace dirpad::platform
