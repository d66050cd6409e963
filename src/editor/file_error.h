// The texts of the file errors that a load or a save raises: the path in its absolute form and
// the system's text for the error, cut and put into the two message templates.
#pragma once

#include <string>
#include <string_view>

namespace dirpad::editor {

// `path` expanded against the directory `cwd` to a full path, without asking the file system
// (so symbolic links stay as written): "." and empty names are dropped, ".." takes one name
// off. An empty path stays empty.
[[nodiscard]] std::string absolutePath(std::string_view path, std::string_view cwd);
// The same against the process's working directory.
[[nodiscard]] std::string absolutePath(std::string_view path);

// A system text cut after its last character that is neither blank, control nor period; empty
// when it does not fit in 256 bytes.
[[nodiscard]] std::string cutSystemText(std::string_view text);

// The system's text for an error number (or for kSharingViolation), cut as above.
[[nodiscard]] std::string systemErrorText(int error);

// `Cannot open file "%s". %s` and `Cannot create file "%s". %s`.
[[nodiscard]] std::string openErrorMessage(std::string_view path, int error);
[[nodiscard]] std::string createErrorMessage(std::string_view path, int error);

} // namespace dirpad::editor
