#include "navigator/directory_list.h"

#include "platform/io_error.h"

#include <algorithm>
#include <utility>

namespace dirpad::navigator {

namespace {

// Sets a flag for the length of a scope, also when the scope is left by an error.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

DirectoryList::DirectoryList(platform::FileSystem& fileSystem, PathSyntax syntax)
    : m_fileSystem(fileSystem)
    , m_syntax(std::move(syntax))
{
    // A working directory that cannot be read leaves the list empty; the first change fills it.
    if (m_fileSystem.currentDirectory(m_directory) != 0)
        m_directory.clear();
}

void DirectoryList::select(std::optional<std::size_t> index)
{
    m_selected = index && *index < m_entries.size() ? index : std::nullopt;
}

int DirectoryList::indentLevel(std::size_t index) const
{
    return static_cast<int>(std::min(index, m_pathEntries));
}

std::string DirectoryList::displayText(std::size_t index) const
{
    const std::string& text = m_entries.at(index).text;
    if (m_casePreserving || m_caseSensitive)
        return text;
    return m_syntax.codePage().toLower(text);
}

std::string DirectoryList::pathOf(std::size_t index) const
{
    if (index >= m_entries.size())
        return {};
    const DirectoryEntry& entry = m_entries[index];
    switch (entry.role) {
    case EntryRole::Root:
        return m_syntax.root(m_directory);
    case EntryRole::Current:
        return m_directory;
    case EntryRole::Subdirectory:
        return m_syntax.join(m_directory, entry.text);
    case EntryRole::Ancestor:
        break;
    }
    std::string path = m_syntax.root(m_directory);
    for (std::size_t i = 1; i <= index; ++i)
        path = m_syntax.join(path, m_entries[i].text);
    return path;
}

void DirectoryList::rebuild()
{
    ++m_generation;
    m_entries.clear();
    m_selected.reset();
    m_pathEntries = 0;
    if (m_directory.empty())
        return;
    // The flags are asked of the current directory rather than of its root: on Linux a single
    // directory may fold case (the casefold attribute) while the rest of its volume does not.
    const platform::VolumeFlags flags = m_fileSystem.volumeFlags(m_directory);
    m_caseSensitive = flags.caseSensitive;
    m_casePreserving = flags.casePreserving || flags.caseSensitive;
    addPathEntries();
    m_pathEntries = m_entries.size();
    addSubdirectories();
    m_selected = m_pathEntries - 1;
}

void DirectoryList::addPathEntries()
{
    const std::vector<std::string> names = m_syntax.names(m_directory);
    const bool rootIsCurrent = names.empty() && !m_syntax.isNetwork(m_directory);
    m_entries.push_back({m_syntax.root(m_directory),
        rootIsCurrent ? Glyph::CurrentFolder : Glyph::OpenFolder, EntryRole::Root});
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        m_entries.push_back({names[i], last ? Glyph::CurrentFolder : Glyph::OpenFolder,
            last ? EntryRole::Current : EntryRole::Ancestor});
    }
}

void DirectoryList::addSubdirectories()
{
    const CodePage& codePage = m_syntax.codePage();
    // Only the subdirectories are kept, each with its sort key made once so that the sort
    // compares plain bytes: a directory of a million files costs no memory here.
    std::vector<std::pair<std::string, std::string>> keyed;
    const int error = m_fileSystem.visitDirectory(m_directory, [&](platform::DirEntry& entry) {
        // A link onto another network volume is listed unfollowed: entering it is the user's step.
        const bool directory = entry.kind == platform::EntryKind::Directory
            || entry.kind == platform::EntryKind::Remote;
        if (directory && !entry.hidden)
            keyed.emplace_back(codePage.sortKeyNoCase(entry.name), std::move(entry.name));
    });
    // A directory that may be entered but not read shows no subdirectories, and no error.
    if (error != 0)
        return;
    std::sort(
        keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_entries.reserve(m_entries.size() + keyed.size());
    const std::size_t first = m_entries.size();
    for (auto& [key, name] : keyed) {
        // Names that differ only in case are one directory on a volume that ignores case, and
        // two directories on a volume that tells case, where both are listed.
        if (!m_caseSensitive && m_entries.size() > first
            && codePage.equalsNoCase(m_entries.back().text, name))
            continue;
        m_entries.push_back({std::move(name), Glyph::ClosedFolder, EntryRole::Subdirectory});
    }
}

void DirectoryList::openSelectedEntry()
{
    if (m_selected)
        goToDirectory(pathOf(*m_selected));
}

void DirectoryList::goToDirectory(const std::string& path)
{
    if (path.empty() || m_syntax.sameDirectory(path, m_directory, m_caseSensitive))
        return;
    // The directory is entered straight away, and the one being left is not asked anything: it
    // may lie on a share whose server no longer answers. A relative path is joined to the current
    // directory. A directory that cannot be entered changes nothing at all.
    const std::string target = m_syntax.isAbsolute(path) || m_directory.empty()
        ? path
        : m_syntax.join(m_directory, path);
    std::string entered = platform::enterDirectory(m_fileSystem, target);
    // The drive is the one that holds the directory as entered, so that a symbolic link to
    // another volume moves the drive list as well.
    const std::string drive = driveOf(entered);
    if (m_drives && !m_directory.empty() && !m_syntax.sameDrive(drive, driveOf(m_directory))) {
        // The drive list follows; should it switch this list back to the drive, the switch is
        // ignored, and the commit below makes the one change.
        FlagScope choosing(m_choosingDrive);
        m_drives->chooseDrive(drive);
    }
    m_directory = std::move(entered);
    rebuild();
    changed();
}

void DirectoryList::switchDrive(const std::optional<std::string>& drive)
{
    if (m_choosingDrive)
        return;
    if (drive) {
        if (!m_directory.empty() && m_syntax.sameDrive(*drive, driveOf(m_directory)))
            return;
        // The directory last entered on the drive, or, when that can no longer be entered, the
        // drive itself: a drive is never left unreachable by one directory on it.
        std::string target = m_drives ? m_drives->workingDirectory(*drive) : *drive;
        if (target != *drive && m_fileSystem.changeDirectory(target) != 0)
            target = *drive;
        m_directory = platform::enterDirectory(m_fileSystem, target);
    }
    rebuild();
    changed();
}

std::string DirectoryList::driveOf(const std::string& path)
{
    return m_drives ? m_drives->driveOf(path) : m_syntax.root(path);
}

void DirectoryList::changed()
{
    if (m_drives)
        m_drives->directoryEntered(m_directory);
    if (m_follower)
        m_follower->changeDirectory(m_directory);
}

std::optional<std::size_t> DirectoryList::typeAhead(
    TypedKey key, std::string_view text, std::int64_t nowMs)
{
    const TypeAhead::Entries entries {m_entries.size(),
        [this](std::size_t i) -> std::string_view { return m_entries[i].text; },
        m_syntax.codePage()};
    return m_typeAhead.type(key, text, nowMs, entries);
}

} // namespace dirpad::navigator
