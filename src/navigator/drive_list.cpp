#include "navigator/drive_list.h"

namespace dirpad::navigator {

using platform::VolumeKind;

namespace {

// The label in brackets after the drive's name, in lower case as the list shows every name.
void appendLabel(std::string& text, const platform::Volume& volume, const CodePage& codePage)
{
    text.append(" [").append(codePage.toLower(volume.label)).append("]");
}

} // namespace

DriveEntry makeDriveEntry(const platform::Volume& volume, const CodePage& codePage)
{
    // A Windows drive reads as its letter and a colon, a mount as its mount point.
    const std::string& name = volume.name.empty() ? volume.mountPoint : volume.name;
    DriveEntry entry {volume.mountPoint, name, DriveGlyph::Hard};
    switch (volume.kind) {
    case VolumeKind::Removable:
        // A removable drive is never asked for its label, so an empty slot cannot stall the list.
        entry.glyph = DriveGlyph::Floppy;
        break;
    case VolumeKind::Fixed:
        appendLabel(entry.text, volume, codePage);
        break;
    case VolumeKind::Network:
        // A share is named by where it comes from, when the mount table says so.
        entry.glyph = DriveGlyph::Network;
        if (volume.source.empty())
            appendLabel(entry.text, volume, codePage);
        else
            entry.text.append(" ").append(codePage.toLower(volume.source));
        break;
    case VolumeKind::Cd:
        entry.glyph = DriveGlyph::Cdrom;
        appendLabel(entry.text, volume, codePage);
        break;
    case VolumeKind::RamDisk:
        entry.glyph = DriveGlyph::Ram;
        appendLabel(entry.text, volume, codePage);
        break;
    }
    return entry;
}

void DriveList::build(const std::vector<platform::Volume>& volumes, const CodePage& codePage)
{
    m_entries.clear();
    m_entries.reserve(volumes.size());
    for (const platform::Volume& volume : volumes)
        m_entries.push_back(makeDriveEntry(volume, codePage));
    m_selected.reset();
}

bool DriveList::takeDrive(const std::optional<std::string>& drive)
{
    if (m_selected && drive == m_drive)
        return false;
    if (!drive) {
        m_drive.reset();
        m_selected.reset();
    } else {
        m_drive = drive;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].drive == *drive) {
                m_selected = i;
                break;
            }
        }
    }
    return true;
}

std::optional<std::string> DriveList::driveOf(std::string_view path) const
{
    const DriveEntry* best = nullptr;
    for (const DriveEntry& entry : m_entries) {
        if (isPathUnder(path, entry.drive) && (!best || entry.drive.size() > best->drive.size()))
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    return best->drive;
}

void DriveList::noteDirectory(const std::string& directory)
{
    if (auto drive = driveOf(directory))
        m_lastDirectory[*drive] = directory;
}

std::string DriveList::workingDirectory(const std::string& drive, platform::FileSystem& fs) const
{
    const auto it = m_lastDirectory.find(drive);
    if (it != m_lastDirectory.end() && it->second != drive && fs.isDirectory(it->second))
        return it->second;
    return drive;
}

std::optional<std::size_t> DriveList::typeAhead(
    TypedKey key, std::string_view text, std::int64_t nowMs, const CodePage& codePage)
{
    return m_typeAhead.type(key, text, nowMs, typeAheadEntries(m_entries, codePage));
}

TypeAhead::Entries typeAheadEntries(
    const std::vector<DriveEntry>& entries, const CodePage& codePage)
{
    return {entries.size(),
        [&entries](std::size_t i) -> std::string_view { return entries[i].text; }, codePage};
}

} // namespace dirpad::navigator
