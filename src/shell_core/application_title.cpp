/*
 * Derives the title from a path by pure text work, with the separator and code page given by the
 * caller.
 */
#include "shell_core/application_title.h"

namespace dirpad::shell_core {

std::string applicationTitle(std::string_view executablePath, char separator, const CodePage& page)
{
    std::string_view name = executablePath;
    if (auto cut = page.findLastChar(name, separator); cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    if (auto dot = page.findChar(name, '.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.empty())
        return {};
    // The first character may take several bytes; it is kept whole and its case unchanged.
    std::size_t first = page.charLength(name);
    return std::string(name.substr(0, first)) + page.toLower(name.substr(first));
}

} // namespace dirpad::shell_core
