/*
 * Turns the running program's path into the name it shows: executablePath reads the path from
 * /proc, and applicationTitle cuts such a path down to a title.
 */
#include "shell/application_title.h"

#include <climits>
#include <unistd.h>

namespace dirpad {

std::string applicationTitle(std::string_view executablePath, char separator, const CodePage& page)
{
    std::string_view name = executablePath;
    if (auto cut = page.findLastChar(name, separator); cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    // The first dot ends the name, so "a.b.exe" gives "a", and a name that starts with a dot gives
    // an empty title.
    if (auto dot = page.findChar(name, '.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.empty())
        return {};
    std::size_t first = page.charLength(name);
    return std::string(name.substr(0, first)) + page.toLower(name.substr(first));
}

std::string executablePath()
{
    std::string path(PATH_MAX, '\0');
    // readlink returns a byte count and writes no terminator, hence the resize to n.
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return {};
    path.resize(static_cast<std::size_t>(n));
    // A program whose file was replaced while it runs (a rebuild) is still the same program.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return path;
}

} // namespace dirpad
