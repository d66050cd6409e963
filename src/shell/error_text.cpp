/*
 * Composes error messages. withFullStop closes a message with a stop, and codeOrigin turns a code
 * address into a module name and an offset, the form in which fatalErrorText takes them.
 */
#include "shell/error_text.h"

#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>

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
    // "!" (0x21) sorts below "." (0x2E) and adds nothing; "?" (0x3F) sorts above and gets a stop.
    if (first > '.' || (first == '.' && last.size() > 1))
        text += '.';
    return text;
}

std::string fatalErrorText(
    std::string_view kind, std::string_view module, std::uintptr_t offset, std::string_view message)
{
    // Two hex digits for each byte and the NUL, so the largest offset fits; 0x1A2B prints as
    // "00001A2B".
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

CodeOrigin codeOrigin(const void* address, std::string_view fallbackModule)
{
    CodeOrigin origin {std::string(fallbackModule), 0};
    Dl_info info {};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fbase)
        return origin;
    // Measured from the module's load base, the offset stays the same when the module is loaded
    // elsewhere.
    origin.offset = reinterpret_cast<std::uintptr_t>(address)
        - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::string_view name = info.dli_fname ? info.dli_fname : "";
    if (auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // With no file name the fallback module stays, but with the offset found.
    if (!name.empty())
        origin.module = name;
    return origin;
}

} // namespace dirpad
