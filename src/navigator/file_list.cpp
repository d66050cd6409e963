#include "navigator/file_list.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "navigator/landing_watch.h"
#include "navigator/mask.h"
#include "navigator/name_sorter.h"
#include "platform/io_error.h"

#include <functional>
#include <new>

namespace dirpad::navigator {

FileList::FileList(platform::FileSystem& fileSystem, PathSyntax syntax)
    : m_fileSystem(fileSystem)
    , m_syntax(std::move(syntax))
{
    // A working directory that has been removed leaves the directory empty; the first refill
    // then reports it.
    if (m_fileSystem.currentDirectory(m_directory) != 0)
        m_directory.clear();
}

void FileList::windowCreated()
{
    m_hasWindow = true;
    refill();
}

void FileList::select(std::optional<std::size_t> index)
{
    if (index && *index >= m_entries.size())
        index.reset();
    m_selected = index;
    if (m_selected != m_lastNotified)
        notifyChanged();
}

std::optional<std::size_t> FileList::typeAhead(
    TypedKey key, std::string_view text, std::int64_t nowMs)
{
    const TypeAhead::Entries entries {m_entries.size(),
        [this](std::size_t i) -> std::string_view { return m_entries[i]; }, m_syntax.codePage()};
    return m_typeAhead.type(key, text, nowMs, entries);
}

std::string FileList::selectedFilePath() const
{
    if (!m_selected)
        return {};
    return m_syntax.join(m_directory, m_entries[*m_selected]);
}

FileNames FileList::collectNames(const std::function<void()>& landedAtBusyPosition)
{
    // Each pattern is a search of its own, in the order in which it stands; a name that two
    // patterns match is listed twice.
    const std::vector<std::string> patterns = splitMask(m_mask, codePage());
    if (patterns.empty())
        return {};
    NameSorter sorter(codePage(), kBusyPosition);
    auto add = [&](std::string_view name) {
        if (sorter.add(name))
            landedAtBusyPosition();
    };
    // The first pattern takes the names as they are read, so that a long listing shows the
    // hourglass while it is still being read; the files are kept, each ended by a NUL, for the
    // patterns after it.
    const Pattern first(patterns.front(), codePage());
    const bool more = patterns.size() > 1;
    std::string files;
    const int error = m_fileSystem.visitDirectory(".", [&](platform::DirEntry& entry) {
        if (entry.kind != platform::EntryKind::File || entry.hidden)
            return;
        if (first.matches(entry.name))
            add(entry.name);
        if (more) {
            files += entry.name;
            files += '\0';
        }
    });
    // A listing that the system refuses adds nothing and reports nothing.
    if (error)
        return {};
    for (std::size_t p = 1; p < patterns.size(); ++p) {
        const Pattern pattern(patterns[p], codePage());
        for (std::size_t at = 0; at < files.size();) {
            const std::size_t end = files.find('\0', at);
            const std::string_view name(files.data() + at, end - at);
            if (pattern.matches(name))
                add(name);
            at = end + 1;
        }
    }
    return sorter.sorted();
}

void FileList::refill()
{
    if (!m_hasWindow)
        return;
    if (const int error = m_fileSystem.changeDirectory(m_directory))
        platform::raiseInOutError(error);

    if (m_observer)
        m_observer->entriesAboutToChange();
    // The old names go before the new ones are read, so that the two never take memory at once.
    m_entries.clear();
    m_selected.reset();
    bool busy = false;
    auto finish = [&] {
        if (m_observer) {
            m_observer->entriesChanged();
            if (busy)
                m_observer->busyEnded();
        }
    };
    try {
        m_entries = collectNames([&] {
            if (!busy) {
                busy = true;
                if (m_observer)
                    m_observer->busyStarted();
            }
        });
    } catch (const std::bad_alloc&) {
        finish();
        throw EOutOfResources(std::string(messageText(Message::CannotInsertLine)));
    }
    finish();
    notifyChanged();
}

bool FileList::sameDirectory(const std::string& path)
{
    if (path == m_directory)
        return true;
    if (!codePage().equalsNoCase(path, m_directory))
        return false;
    // On a case-sensitive volume two directories whose names differ only in case are two
    // directories; folding there would keep showing the wrong one's files. The volume is asked
    // where the list goes, never where it is: the directory being left may lie on a share whose
    // server no longer answers.
    return !m_fileSystem.volumeFlags(path).caseSensitive;
}

bool FileList::changeDirectory(const std::string& path)
{
    if (sameDirectory(path))
        return false;
    // A relative path is taken relative to the present directory by joining the two, so the
    // directory being left is not entered again.
    const bool relative = !path.empty() && !m_syntax.isAbsolute(path);
    m_directory = platform::enterDirectory(
        m_fileSystem, relative && !m_directory.empty() ? m_syntax.join(m_directory, path) : path);
    refill();
    return true;
}

bool FileList::setMask(const std::string& mask)
{
    if (mask == m_mask)
        return false;
    m_mask = mask;
    refill();
    return true;
}

std::size_t FileList::firstInsertionLandingAt(
    const std::vector<std::string>& sortKeys, std::size_t position)
{
    LandingWatch<std::string, std::less<>> watch(position, {});
    for (std::size_t i = 0; i < sortKeys.size(); ++i) {
        if (watch.add(sortKeys[i]))
            return i;
    }
    return std::string::npos;
}

void FileList::notifyChanged()
{
    m_lastNotified = m_selected;
    if (m_observer)
        m_observer->changed();
}

} // namespace dirpad::navigator
