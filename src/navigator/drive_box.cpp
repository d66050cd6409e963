/*
 * Keeps a drive selection and a linked directory list in step. The first showing fills m_list from
 * the volumes. Row picks, selection keys and matched text then go through chooseDrive, which
 * updates m_list, tells the view and last moves the directory list. The list's directory is noted
 * before a switch or a working-directory query, so that a drive can be re-entered where it was
 * left. Box and list point at each other, and setDirectories and both destructors keep that link
 * paired.
 */
#include "navigator/drive_box.h"

#include <utility>

namespace dirpad::navigator {

DriveBoxDirectories::~DriveBoxDirectories()
{
    // Only the box's pointer is cleared: the derived part is already destroyed here, so setDrives
    // can no longer be called.
    if (m_driveBox)
        m_driveBox->m_directories = nullptr;
}

DriveBox::DriveBox(DriveBoxView& view, platform::VolumeTable& volumes,
    platform::FileSystem& fileSystem, PathSyntax syntax, std::string startDirectory)
    : m_view(view)
    , m_volumes(&volumes)
    , m_fileSystem(&fileSystem)
    , m_syntax(std::move(syntax))
    , m_startDirectory(std::move(startDirectory))
{
}

DriveBox::~DriveBox()
{
    setDirectories(nullptr);
}

void DriveBox::setDirectories(DriveBoxDirectories* directories)
{
    if (m_directories) {
        m_directories->setDrives(nullptr);
        m_directories->m_driveBox = nullptr;
    }
    m_directories = directories;
    if (directories) {
        // A list taken over from another box makes that box forget it, so two boxes never hold the
        // same list.
        if (directories->m_driveBox)
            directories->m_driveBox->m_directories = nullptr;
        directories->m_driveBox = this;
        directories->setDrives(this);
    }
}

void DriveBox::shown(const CodePage& codePage)
{
    if (std::exchange(m_built, true))
        return;
    m_list.build(m_volumes->volumes(), codePage);
    m_view.showEntries(m_list.entries());
    // Nothing is selected after build, so even a start without a drive passes takeDrive and
    // reaches the view.
    chooseDrive(m_startDirectory.empty() ? std::nullopt : m_list.driveOf(m_startDirectory));
}

void DriveBox::chooseRow(std::size_t row)
{
    if (row < m_list.entries().size())
        chooseDrive(std::optional<std::string>(m_list.entries()[row].drive));
}

void DriveBox::chooseDrive(const std::optional<std::string>& drive)
{
    // Leaving a drive: the directory list's directory is the last one entered on it.
    noteListDirectory();
    if (!m_list.takeDrive(drive))
        return;
    m_view.showSelected(m_list.selected());
    if (m_directories)
        m_directories->switchDrive(m_list.drive());
}

void DriveBox::moveByKey(ListKey key, std::size_t visibleRows)
{
    if (const auto row
        = listKeyTarget(key, m_list.selected(), m_list.entries().size(), visibleRows))
        chooseRow(*row);
}

void DriveBox::backspace(std::int64_t nowMs, const CodePage& codePage)
{
    (void)m_list.typeAhead(TypedKey::Backspace, {}, nowMs, codePage);
}

DriveBox::Typed DriveBox::type(std::string_view bytes, std::int64_t nowMs, const CodePage& codePage)
{
    // A character that the code page cannot hold matches no entry, and is taken without effect.
    if (bytes.empty())
        return Typed::Taken;
    const auto row = m_list.typeAhead(TypedKey::Text, bytes, nowMs, codePage);
    if (!row)
        return Typed::PassOn;
    // A match on the row already selected counts as taken, without another switch.
    if (m_list.selected() != row)
        chooseRow(*row);
    return Typed::Taken;
}

std::string DriveBox::driveOf(const std::string& path)
{
    // With mounts / and /home listed, /home/a gives /home, the longest mount point that holds it.
    if (auto drive = m_list.driveOf(path))
        return *std::move(drive);
    return m_syntax.root(path);
}

std::string DriveBox::workingDirectory(const std::string& drive)
{
    // Noted first, so a query for the list's own drive sees where the list is now.
    noteListDirectory();
    return m_list.workingDirectory(drive, *m_fileSystem);
}

void DriveBox::directoryEntered(const std::string& directory)
{
    // A directory on no listed drive is not remembered.
    m_list.noteDirectory(directory);
}

void DriveBox::chooseDrive(const std::string& drive)
{
    chooseDrive(std::optional<std::string>(drive));
}

void DriveBox::noteListDirectory()
{
    if (m_directories && !m_directories->directory().empty())
        m_list.noteDirectory(m_directories->directory());
}

} // namespace dirpad::navigator
