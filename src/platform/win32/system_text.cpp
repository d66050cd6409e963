// The system's text for an error code, from FormatMessageA in the user's language and the ANSI
// code page; the user's language by its ISO names.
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

std::string userInterfaceLocale()
{
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    char language[16] = {};
    char region[16] = {};
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, language, sizeof language) == 0)
        return {};
    std::string name = language;
    if (GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, region, sizeof region) != 0)
        name.append("_").append(region);
    return name;
}

} // namespace dirpad::platform
