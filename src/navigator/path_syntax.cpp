/*
 * Splits, joins and compares paths as text, without asking the file system. drivePartLength() is
 * the base: root(), names() and the trimming of separators work from its length, and both
 * comparisons trim first.
 */
#include "navigator/path_syntax.h"

namespace dirpad::navigator {

PathSyntax::PathSyntax(PathStyle style, CodePage codePage)
    : m_style(style)
    , m_separator(style == PathStyle::Posix ? '/' : '\\')
    , m_codePage(std::move(codePage))
{
}

bool PathSyntax::isNetwork(std::string_view path) const
{
    return m_style == PathStyle::Windows && path.size() >= 2 && path[0] == m_separator
        && path[1] == m_separator;
}

bool PathSyntax::isAbsolute(std::string_view path) const
{
    // "C:Notes" counts as absolute too, since its drive part is not empty.
    return (!path.empty() && path.front() == m_separator) || drivePartLength(path) > 0;
}

std::size_t PathSyntax::drivePartLength(std::string_view path) const
{
    if (m_style == PathStyle::Posix)
        return 0;
    // Any ASCII byte before the colon passes, not just a letter.
    if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80)
        return 2;
    if (!isNetwork(path))
        return 0;
    // In "\\server\share\Notes" the separators are found at 8 and 14, so the length is 14. Without
    // a share the whole path is the drive part.
    const std::size_t afterServer = m_codePage.findChar(path, m_separator, 2);
    if (afterServer == std::string_view::npos)
        return path.size();
    const std::size_t afterShare = m_codePage.findChar(path, m_separator, afterServer + 1);
    return afterShare == std::string_view::npos ? path.size() : afterShare;
}

std::string PathSyntax::root(std::string_view path) const
{
    std::string root(path.substr(0, drivePartLength(path)));
    root.push_back(m_separator);
    return root;
}

bool PathSyntax::endsWithSeparator(std::string_view path) const
{
    return !path.empty() && path.back() == m_separator
        && m_codePage.lastCharStart(path) == path.size() - 1;
}

std::vector<std::string> PathSyntax::names(std::string_view path) const
{
    std::vector<std::string> names;
    std::size_t start = drivePartLength(path);
    while (start < path.size()) {
        std::size_t end = m_codePage.findChar(path, m_separator, start);
        if (end == std::string_view::npos)
            end = path.size();
        // "C:\Work" starts at 2, right on the separator; that empty piece is skipped here, as are
        // doubled separators.
        if (end > start)
            names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string PathSyntax::join(std::string_view directory, std::string_view name) const
{
    std::string path(directory);
    // An empty directory ends in no separator, so joining "bin" to it gives "/bin" on POSIX.
    if (!endsWithSeparator(directory))
        path.push_back(m_separator);
    path.append(name);
    return path;
}

std::string PathSyntax::withoutTrailingSeparator(std::string_view path) const
{
    std::string result(path);
    const std::size_t driveLength = drivePartLength(path);
    // "C:\" is 2 + 1 long and "/" is 0 + 1, so both keep their separator; a network root loses its
    // own.
    const bool driveRoot = !isNetwork(path) && result.size() == driveLength + 1;
    if (endsWithSeparator(result) && !driveRoot)
        result.pop_back();
    return result;
}

bool PathSyntax::sameDirectory(std::string_view a, std::string_view b, bool caseSensitive) const
{
    const std::string left = withoutTrailingSeparator(a);
    const std::string right = withoutTrailingSeparator(b);
    return caseSensitive ? left == right : m_codePage.equalsNoCase(left, right);
}

bool PathSyntax::sameDrive(std::string_view a, std::string_view b) const
{
    return sameDirectory(a, b, m_style == PathStyle::Posix);
}

} // namespace dirpad::navigator
