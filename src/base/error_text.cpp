#include "base/error_text.h"

#include <cinttypes>
#include <cstdio>

namespace dirpad {

std::string withFullStop(std::string_view message, const CodePage& page)
{
    std::string text(message);
    if (message.empty())
        return text;
    std::string_view last = message.substr(page.lastCharStart(message));
    // The byte-wise comparison of a whole character with the single byte ".": it sorts after
    // when its first byte is greater, or equal with more bytes to follow.
    auto first = static_cast<unsigned char>(last.front());
    if (first > '.' || (first == '.' && last.size() > 1))
        text += '.';
    return text;
}

std::string fatalErrorText(
    std::string_view kind, std::string_view module, std::uintptr_t offset, std::string_view message)
{
    char address[2 * sizeof(std::uintptr_t) + 1];
    (void)std::snprintf(address, sizeof address, "%08" PRIXPTR, offset);
    std::string text = "Exception ";
    text.append(kind).append(" in module ").append(module).append(" at ").append(address);
    text += ".\r\n";
    text.append(message);
    if (!message.empty() && message.back() != '.')
        text += '.';
    text += "\r\n";
    return text;
}

} // namespace dirpad
