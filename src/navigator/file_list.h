// The file list's state without any window: its directory, its mask, the plain files found there
// sorted without regard to case, and the selection. TFileListBox shows it.
#pragma once

#include "base/code_page.h"
#include "navigator/file_names.h"
#include "navigator/path_syntax.h"
#include "navigator/type_ahead.h"
#include "platform/file_system.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

// What the window does while the list changes. Every hook is optional.
class FileListObserver {
public:
    virtual ~FileListObserver() = default;
    // The entries are about to be replaced, and have been (also when the refill failed midway).
    virtual void entriesAboutToChange() { }
    virtual void entriesChanged() { }
    // The hourglass cursor goes on once a name lands at position 100, and off at the end.
    virtual void busyStarted() { }
    virtual void busyEnded() { }
    // After each refill and after each move of the selection to another entry.
    virtual void changed() { }
};

class FileList {
public:
    // Once a name lands at this position of the sorted list, the refill shows the hourglass.
    static constexpr std::size_t kBusyPosition = 100;

    // The directory is the process's working directory at this moment; paths are built in
    // `syntax`, whose code page is the names' code page too.
    FileList(platform::FileSystem& fileSystem, PathSyntax syntax);

    void setObserver(FileListObserver* observer) { m_observer = observer; }

    [[nodiscard]] const std::string& directory() const { return m_directory; }
    [[nodiscard]] const std::string& mask() const { return m_mask; }
    [[nodiscard]] const FileNames& entries() const { return m_entries; }
    [[nodiscard]] std::optional<std::size_t> selected() const { return m_selected; }
    [[nodiscard]] const CodePage& codePage() const { return m_syntax.codePage(); }

    // The list's window now exists: refills are no longer dropped, and the first one runs now.
    void windowCreated();
    [[nodiscard]] bool hasWindow() const { return m_hasWindow; }

    // Selects an entry, or none (also for a position past the entries); raises `changed` when the
    // selection differs from the one at the last `changed`.
    void select(std::optional<std::size_t> index);
    // The directory and the selected name joined (PathSyntax::join), or empty text.
    [[nodiscard]] std::string selectedFilePath() const;

    // Type-ahead over the names (kFileListTypeAhead): the entry to select, or none when nothing
    // changes. `text` is the key's bytes for TypedKey::Text; `nowMs` any millisecond clock.
    // Selects nothing itself, so that the view selects the row as a click would.
    [[nodiscard]] std::optional<std::size_t> typeAhead(
        TypedKey key, std::string_view text, std::int64_t nowMs);

    // Re-reads the directory. Throws EInOutError when the directory cannot be entered; then the
    // entries and the selection stay as they were.
    void refill();
    // Enters `path` (full, or relative to the present directory) and refills, unless it names
    // the present directory already. Returns whether anything was done.
    bool changeDirectory(const std::string& path);
    // Stores `mask` and refills, unless it is the mask in force. The mask stays stored also
    // when the refill fails.
    bool setMask(const std::string& mask);

    // The position at which each name would land if the names were inserted one at a time,
    // in this order, into a list kept sorted; the first such insertion that lands at `position`,
    // or npos. O(n log position), and the names may arrive one at a time.
    [[nodiscard]] static std::size_t firstInsertionLandingAt(
        const std::vector<std::string>& sortKeys, std::size_t position);

private:
    [[nodiscard]] bool sameDirectory(const std::string& path);
    void notifyChanged();
    // The listed files that the mask takes, in sorted order; `landedAtBusyPosition` is called as
    // soon as a name lands at kBusyPosition.
    [[nodiscard]] FileNames collectNames(const std::function<void()>& landedAtBusyPosition);

    platform::FileSystem& m_fileSystem;
    PathSyntax m_syntax;
    FileListObserver* m_observer = nullptr;
    std::string m_directory;
    std::string m_mask = "*.*";
    FileNames m_entries;
    std::optional<std::size_t> m_selected;
    std::optional<std::size_t> m_lastNotified;
    bool m_hasWindow = false;
    TypeAhead m_typeAhead {kFileListTypeAhead};
};

} // namespace dirpad::navigator
