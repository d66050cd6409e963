// The system's text for an error code, from FormatMessageA in the user's language and the ANSI
// code page.
#include "platform/system_text.h"

#include <windows.h>

namespace dirpad::platform {

std::string systemErrorText(int error)
{
    char* buffer = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer)
        text.assign(buffer, n);
    if (buffer)
        LocalFree(buffer);
    return text;
}

} // namespace dirpad::platform
