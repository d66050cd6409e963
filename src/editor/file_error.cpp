/*
 * Builds the error texts for failed loads and saves from a full path and the system's trimmed
 * wording. Paths are resolved purely as text, on a stack of names, unless the system offers its
 * own full form. Both message functions pass through the same two steps and differ only in the
 * template.
 */
#include "editor/file_error.h"

#include "base/message_text.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/system_text.h"

#include <vector>

namespace dirpad::editor {

namespace {

constexpr std::size_t kSystemTextLimit = 256;

// The names are views into `path`, which must outlive them. A ".." at the root is ignored:
// "/../a/./b//../c" leaves a and c.
void appendNames(std::string_view path, std::vector<std::string_view>& names)
{
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t slash = path.find('/', i);
        if (slash == std::string_view::npos)
            slash = path.size();
        const std::string_view name = path.substr(i, slash - i);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        i = slash + 1;
    }
}

std::string workingDirectory()
{
    std::string path;
    if (platform::systemFileSystem().currentDirectory(path) != 0)
        return "/";
    return path;
}

} // namespace

std::string absolutePath(std::string_view path, std::string_view cwd)
{
    if (path.empty())
        return {};
    std::vector<std::string_view> names;
    // Only a relative path starts from `cwd`: "../x" in "/home/me" gives "/home/x".
    if (path.front() != '/')
        appendNames(cwd, names);
    appendNames(path, names);
    std::string out;
    for (std::string_view name : names)
        out.append("/").append(name);
    if (names.empty())
        return "/";
    return out;
}

std::string absolutePath(std::string_view path)
{
    // Where the system forms full paths itself (Windows: drive letters, each drive's working
    // directory, UNC names), its form is the one to show.
    if (!path.empty()) {
        if (std::optional<std::string> full = platform::systemFullPathName(std::string(path)))
            return *full;
    }
    if (path.empty() || path.front() == '/')
        return absolutePath(path, "/");
    return absolutePath(path, workingDirectory());
}

std::string cutSystemText(std::string_view text)
{
    // 255 bytes pass, 256 give an empty text.
    if (text.size() >= kSystemTextLimit)
        return {};
    std::size_t end = text.size();
    while (end > 0) {
        // Without the unsigned cast, bytes above 127 could be negative and be cut off as blanks.
        // "Denied. " becomes "Denied".
        const auto c = static_cast<unsigned char>(text[end - 1]);
        if (c > 32 && c != '.')
            break;
        --end;
    }
    return std::string(text.substr(0, end));
}

std::string systemErrorText(int error)
{
    return cutSystemText(platform::systemErrorText(error));
}

std::string openErrorMessage(std::string_view path, int error)
{
    return fileErrorText(FileAction::Open, absolutePath(path), systemErrorText(error));
}

std::string createErrorMessage(std::string_view path, int error)
{
    return fileErrorText(FileAction::Create, absolutePath(path), systemErrorText(error));
}

} // namespace dirpad::editor
