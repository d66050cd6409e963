// The drive list's model: the entries for the machine's volumes, the chosen drive, the directory
// last entered on each drive, and type-ahead. A drive is a volume's mount point here; it plays the
// role that a drive letter plays on other systems.
#pragma once

#include "base/code_page.h"
#include "navigator/type_ahead.h"
#include "platform/file_system.h"
#include "platform/volumes.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

enum class DriveGlyph { Floppy, Hard, Network, Cdrom, Ram };

struct DriveEntry {
    std::string drive; // the volume's mount point
    std::string text; // what the row shows: the drive's name, then its label or remote name
    DriveGlyph glyph = DriveGlyph::Hard;
};

[[nodiscard]] DriveEntry makeDriveEntry(const platform::Volume& volume, const CodePage& codePage);

// Whether `path` lies on or below the directory `dir` (both absolute).
// Offered here under the navigator's name; this header itself has no use for it.
using platform::isPathUnder; // NOLINT(misc-unused-using-decls)

class DriveList {
public:
    // Replaces the entries by the volumes' entries and selects none.
    void build(const std::vector<platform::Volume>& volumes, const CodePage& codePage);

    [[nodiscard]] const std::vector<DriveEntry>& entries() const { return m_entries; }
    [[nodiscard]] std::optional<std::size_t> selected() const { return m_selected; }
    // The drive that the list holds, which may differ from the selected entry's drive only when
    // the drive has no entry.
    [[nodiscard]] const std::optional<std::string>& drive() const { return m_drive; }

    // Takes `drive` as the list's drive and selects its entry (the selection stays when it has
    // none). False, with nothing changed, when an entry is selected and `drive` is the list's
    // drive already: so a failed switch leaves the failed drive in place, and choosing it again
    // does not retry.
    [[nodiscard]] bool takeDrive(const std::optional<std::string>& drive);

    // The listed drive with the longest mount point that holds `path`.
    [[nodiscard]] std::optional<std::string> driveOf(std::string_view path) const;

    // Remembers `directory` as the last directory entered on its drive.
    void noteDirectory(const std::string& directory);
    // The last directory entered on `drive` in this run while it still is a directory; else the
    // drive's mount point.
    [[nodiscard]] std::string workingDirectory(
        const std::string& drive, platform::FileSystem& fs) const;

    // Type-ahead over the entries' texts (kDriveBoxTypeAhead): the entry to select, or none when
    // nothing changes. `text` is the key's bytes for TypedKey::Text; `nowMs` any millisecond
    // clock. Selects nothing itself.
    [[nodiscard]] std::optional<std::size_t> typeAhead(
        TypedKey key, std::string_view text, std::int64_t nowMs, const CodePage& codePage);

private:
    std::vector<DriveEntry> m_entries;
    std::optional<std::size_t> m_selected;
    std::optional<std::string> m_drive;
    std::map<std::string, std::string, std::less<>> m_lastDirectory;
    TypeAhead m_typeAhead {kDriveBoxTypeAhead};
};

// The entries as type-ahead reads them: their texts.
[[nodiscard]] TypeAhead::Entries typeAheadEntries(
    const std::vector<DriveEntry>& entries, const CodePage& codePage);

} // namespace dirpad::navigator
