// How a path is built: where its root ends and which character separates its names. The same
// navigator code serves POSIX paths ("/home/ann") and the drive and network paths of a Windows
// port ("C:\Work\Notes", "\\server\share\Notes"). Separators are found by whole characters, so
// the trail byte of a double-byte character is never taken for one.
#pragma once

#include "base/code_page.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

enum class PathStyle { Posix, Windows };

class PathSyntax {
public:
    PathSyntax(PathStyle style, CodePage codePage);

    [[nodiscard]] static PathSyntax posix(CodePage codePage)
    {
        return {PathStyle::Posix, std::move(codePage)};
    }
    [[nodiscard]] static PathSyntax windows(CodePage codePage)
    {
        return {PathStyle::Windows, std::move(codePage)};
    }

    [[nodiscard]] PathStyle style() const { return m_style; }
    [[nodiscard]] char separator() const { return m_separator; }
    [[nodiscard]] const CodePage& codePage() const { return m_codePage; }

    // Length of the drive part: "C:" or "\\server\share" in Windows syntax; 0 on POSIX, whose
    // root is the separator alone, and for a path without a drive.
    [[nodiscard]] std::size_t drivePartLength(std::string_view path) const;
    // A network path: two separators, a server and a share.
    [[nodiscard]] bool isNetwork(std::string_view path) const;
    // A path that does not depend on the working directory: it starts at a root, or names its
    // drive.
    [[nodiscard]] bool isAbsolute(std::string_view path) const;
    // The drive part followed by one separator: "/", "C:\", "\\server\share\".
    [[nodiscard]] std::string root(std::string_view path) const;
    // Does the path's last character (not its last byte) equal the separator?
    [[nodiscard]] bool endsWithSeparator(std::string_view path) const;
    // The names behind the root, outermost first; empty pieces are dropped.
    [[nodiscard]] std::vector<std::string> names(std::string_view path) const;
    // A directory and a name joined by one separator, none added when the directory ends in one.
    [[nodiscard]] std::string join(std::string_view directory, std::string_view name) const;
    // The path as the system spells a directory: no trailing separator, except at a drive root
    // or the POSIX root, where the separator is the whole point.
    [[nodiscard]] std::string withoutTrailingSeparator(std::string_view path) const;
    // The same directory, compared exactly or ignoring letter case; "\\server\share\" and
    // "\\server\share" are the same directory.
    [[nodiscard]] bool sameDirectory(
        std::string_view a, std::string_view b, bool caseSensitive) const;
    // The same drive: a root or mount point, compared ignoring case in Windows syntax, where a
    // drive letter has no case, and exactly on POSIX.
    [[nodiscard]] bool sameDrive(std::string_view a, std::string_view b) const;

private:
    PathStyle m_style;
    char m_separator;
    CodePage m_codePage;
};

} // namespace dirpad::navigator
