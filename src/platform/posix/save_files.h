// The files that a save makes beside the file it replaces: the new content before it takes the
// file's place, and a copy of the old content while a file is overwritten where it lies.
//
// The new content goes into an unnamed file (O_TMPFILE) where the file system allows it, and gets
// a name only for the instant before it is renamed over the target, so a save that is killed
// leaves nothing behind. Elsewhere it is a named file ".dirpad-save-XXXXXX" held under an
// open-file-description lock while it lives; a temporary that no live process holds is stale
// and is removed by the next save in that directory.
#pragma once

#include "platform/posix/descriptor.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace dirpad::platform {

// The name that every temporary of a save starts with.
constexpr const char* kTemporaryPrefix = ".dirpad-save-";

// Removes the temporaries in `directory` that no live process holds. Returns how many went.
std::size_t removeStaleTemporaries(const std::string& directory);

enum class Naming { Unnamed, Named };

class SaveTemporary {
public:
    // A new, empty file in `directory`, or nothing when the directory takes none. `naming` is
    // what is tried first; an unnamed file falls back to a named one.
    [[nodiscard]] static std::optional<SaveTemporary> create(
        const std::string& directory, Naming naming = Naming::Unnamed);

    SaveTemporary(SaveTemporary&&) noexcept = default;
    SaveTemporary& operator=(SaveTemporary&&) = delete;
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;
    ~SaveTemporary();

    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] bool named() const { return !m_name.empty(); }

    // Puts the file in the place of `target` by a rename. Returns 0, or the errno of the step
    // that failed; the temporary then still exists until it is destroyed.
    [[nodiscard]] int replace(const std::string& target);

private:
    SaveTemporary(Descriptor fd, std::string directory, std::string name);
    [[nodiscard]] int giveName();

    Descriptor m_fd;
    std::string m_directory;
    std::string m_name; // the full path while the file has one; empty once it is gone or renamed
};

// A copy of a file's content beside it, for as long as that content is being overwritten where
// it lies: "NAME.dirpad-old-XXXXXX" in the file's directory, or when that directory takes no new
// file in the user's cache folder, or else in the folder for temporary files. It is a clone sharing
// the file's blocks where the file system has reflinks, else a full copy; either way it is on disk
// before the overwrite starts. A save that is killed midway leaves it behind on purpose: it then
// holds the old content.
class OldContentCopy {
public:
    // The copy of the open file `fd` at `path`; nothing, with `error` set, when it cannot be made
    // whole (no space, no place to put it).
    [[nodiscard]] static std::optional<OldContentCopy> make(
        const std::string& path, int fd, int& error);

    OldContentCopy(OldContentCopy&&) noexcept = default;
    OldContentCopy& operator=(OldContentCopy&&) = delete;
    OldContentCopy(const OldContentCopy&) = delete;
    OldContentCopy& operator=(const OldContentCopy&) = delete;
    // Keeps the copy: only discard() removes it.
    ~OldContentCopy() = default;

    // Whether the copy shares the file's blocks: the file system clones files.
    [[nodiscard]] bool cloned() const { return m_cloned; }
    [[nodiscard]] const std::string& path() const { return m_path; }

    // Writes the old content back into the open file `fd`. Returns 0 or an errno.
    [[nodiscard]] int restoreInto(int fd) const;
    // Removes the copy: the overwrite has completed, or the old content is back.
    void discard();

private:
    OldContentCopy(Descriptor fd, std::string path, bool cloned);

    Descriptor m_fd;
    std::string m_path;
    bool m_cloned;
};

// Copies all of `from` into `to` from their starts and makes `to` exactly as long. Returns 0 or
// an errno.
[[nodiscard]] int copyWholeFile(int from, int to);

// The folder that holds `path` ("." for a bare name).
[[nodiscard]] std::string directoryOf(const std::string& path);

// Flushes a directory's entries to disk, so that a rename or an unlink in it survives a crash.
void syncDirectory(const std::string& directory);

} // namespace dirpad::platform
