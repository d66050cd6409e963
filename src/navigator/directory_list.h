// The directory list as data: the root, the ancestors, the current directory and its sorted
// subdirectories, the selection and the volume's two case flags, with the operations that move
// the current directory. It knows the file list only as a DirectoryFollower and the drive list
// only as Drives, so it runs against any platform::FileSystem and either path syntax.
#pragma once

#include "navigator/path_syntax.h"
#include "navigator/type_ahead.h"
#include "platform/file_system.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

enum class Glyph { OpenFolder, CurrentFolder, ClosedFolder };
enum class EntryRole { Root, Ancestor, Current, Subdirectory };

struct DirectoryEntry {
    std::string text;
    Glyph glyph = Glyph::ClosedFolder;
    EntryRole role = EntryRole::Subdirectory;
};

// Who is told each new current directory (the file list).
class DirectoryFollower {
public:
    virtual ~DirectoryFollower() = default;
    virtual void changeDirectory(const std::string& directory) = 0;
};

// The drive list as the directory list reaches it (drives are volumes; on Linux a drive is a
// mount point). Without one, the drive of a path is its root, a drive's working directory is the
// drive itself, and no drive is chosen.
class Drives {
public:
    virtual ~Drives() = default;
    // The drive that holds `path`.
    [[nodiscard]] virtual std::string driveOf(const std::string& path) = 0;
    // The directory that switching to `drive` enters.
    [[nodiscard]] virtual std::string workingDirectory(const std::string& drive) = 0;
    // Told after every successful change, so that each drive can remember where the user was.
    virtual void directoryEntered(const std::string& directory) = 0;
    // Told when the list goes to a directory on another drive, before it enters that directory,
    // so that the drive list shows the drive. Should the drive list switch this list to the drive
    // in turn, the switch is ignored: the list is on its way there.
    virtual void chooseDrive(const std::string& drive) = 0;
};

class DirectoryList {
public:
    // Takes the process's working directory as the current directory; builds nothing yet.
    DirectoryList(platform::FileSystem& fileSystem, PathSyntax syntax);

    void setFollower(DirectoryFollower* follower) { m_follower = follower; }
    void setDrives(Drives* drives) { m_drives = drives; }

    [[nodiscard]] const PathSyntax& syntax() const { return m_syntax; }
    [[nodiscard]] const std::string& directory() const { return m_directory; }
    [[nodiscard]] const std::vector<DirectoryEntry>& entries() const { return m_entries; }
    // The selected entry, or none; selecting a position past the entries selects none.
    [[nodiscard]] std::optional<std::size_t> selected() const { return m_selected; }
    void select(std::optional<std::size_t> index);
    [[nodiscard]] bool casePreserving() const { return m_casePreserving; }
    [[nodiscard]] bool caseSensitive() const { return m_caseSensitive; }

    // The entry's indent step k: its position for the path entries, the number of path entries
    // for every subdirectory, so subdirectories sit one step right of the current entry.
    [[nodiscard]] int indentLevel(std::size_t index) const;
    // The entry's text as shown: lower-cased when the volume neither keeps nor tells case.
    [[nodiscard]] std::string displayText(std::size_t index) const;
    // The entry's path; empty past the entries.
    [[nodiscard]] std::string pathOf(std::size_t index) const;

    // Re-reads the entries for the current directory and selects the current entry.
    void rebuild();
    // Counts the rebuilds, so that a view can tell whether it shows the latest entries.
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }
    void openSelectedEntry();
    void goToDirectory(const std::string& path);
    // Makes the drive's working directory the current directory, or the drive itself when that
    // directory can't be entered; none rebuilds in place.
    void switchDrive(const std::optional<std::string>& drive);

    // Type-ahead: the entry to select (and open), or none when nothing changes. `text` is the
    // key's bytes for TypedKey::Text; `nowMs` any millisecond clock. Every key joins the prefix,
    // Enter and Escape too, and a prefix emptied by Backspace selects the root.
    [[nodiscard]] std::optional<std::size_t> typeAhead(
        TypedKey key, std::string_view text, std::int64_t nowMs);
    [[nodiscard]] const std::string& typedPrefix() const { return m_typeAhead.prefix(); }

private:
    [[nodiscard]] std::string driveOf(const std::string& path);
    void addPathEntries();
    void addSubdirectories();
    void changed();

    platform::FileSystem& m_fileSystem;
    PathSyntax m_syntax;
    DirectoryFollower* m_follower = nullptr;
    Drives* m_drives = nullptr;

    std::string m_directory;
    std::vector<DirectoryEntry> m_entries;
    std::optional<std::size_t> m_selected;
    std::size_t m_pathEntries = 0; // root, ancestors and current entry
    bool m_casePreserving = true;
    bool m_caseSensitive = true;
    bool m_choosingDrive = false;
    std::uint64_t m_generation = 0;

    TypeAhead m_typeAhead {kDirectoryListTypeAhead};
};

} // namespace dirpad::navigator
