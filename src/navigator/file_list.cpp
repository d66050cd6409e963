#include "navigator/file_list.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "navigator/mask.h"
#include "platform/io_error.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <set>

namespace dirpad::navigator {

namespace {

// Indices of the keys in sorted order; equal keys keep the order in which they came.
std::vector<std::uint32_t> sortedOrder(std::vector<std::string> keys)
{
    // Keys sorted beside their positions: the position breaks ties, and the keys are read in
    // place instead of through an index.
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    keyed.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keyed.emplace_back(std::move(keys[i]), static_cast<std::uint32_t>(i));
    keys = {};
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed)
        order.push_back(k.second);
    return order;
}

} // namespace

// Where a name lands when it is inserted into the sorted list: after every name inserted before
// it whose key sorts before or equal to its own (a duplicate lands after its twin). It lands at
// `position` when exactly `position` of those keys are at most its own, which the `position + 1`
// smallest keys so far tell: O(log position) a name, with names arriving one at a time.
class FileList::LandingWatch {
public:
    explicit LandingWatch(std::size_t position)
        : m_position(position)
    {
    }

    // Takes the next name's key; true when that name lands at the position.
    bool add(const std::string& key)
    {
        bool lands = false;
        if (m_smallest.size() >= m_position && m_position > 0) {
            // The position-th smallest key so far must be at most `key`, the next one above it.
            auto last = std::prev(m_smallest.end());
            if (m_smallest.size() == m_position)
                lands = *last <= key;
            else
                lands = *std::prev(last) <= key && key < *last;
        } else if (m_position == 0) {
            lands = m_smallest.empty() || key < *m_smallest.begin();
        }
        if (m_smallest.size() <= m_position) {
            m_smallest.insert(key);
        } else if (key < *std::prev(m_smallest.end())) {
            m_smallest.erase(std::prev(m_smallest.end()));
            m_smallest.insert(key);
        }
        return lands;
    }

private:
    std::size_t m_position;
    std::multiset<std::string> m_smallest;
};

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

std::string FileList::selectedFilePath() const
{
    if (!m_selected)
        return {};
    return m_syntax.join(m_directory, m_entries[*m_selected]);
}

void FileList::collectNames(std::vector<std::string>& names, std::vector<std::string>& keys,
    const std::function<void()>& landedAtBusyPosition)
{
    // Each pattern is a search of its own, in the order in which it stands; a name that two
    // patterns match is listed twice.
    const std::vector<std::string> patterns = splitMask(m_mask, codePage());
    if (patterns.empty())
        return;
    LandingWatch watch(kBusyPosition);
    auto add = [&](std::string name) {
        keys.push_back(codePage().sortKeyNoCase(name));
        if (watch.add(keys.back()))
            landedAtBusyPosition();
        names.push_back(std::move(name));
    };
    // The first pattern takes the names as they are read, so that a long listing shows the
    // hourglass while it is still being read; the files are kept for the patterns after it.
    const Pattern first(patterns.front(), codePage());
    const bool more = patterns.size() > 1;
    std::vector<std::string> files;
    const int error = m_fileSystem.visitDirectory(".", [&](platform::DirEntry& entry) {
        if (entry.kind != platform::EntryKind::File || entry.hidden)
            return;
        if (first.matches(entry.name))
            add(more ? entry.name : std::move(entry.name));
        if (more)
            files.push_back(std::move(entry.name));
    });
    // A listing that the system refuses adds nothing and reports nothing.
    if (error) {
        names.clear();
        keys.clear();
        return;
    }
    for (std::size_t p = 1; p < patterns.size(); ++p) {
        const Pattern pattern(patterns[p], codePage());
        // The last pattern may take the names; earlier ones copy them.
        const bool last = p + 1 == patterns.size();
        for (std::string& name : files) {
            if (pattern.matches(name))
                add(last ? std::move(name) : name);
        }
    }
}

void FileList::refill()
{
    if (!m_hasWindow)
        return;
    if (const int error = m_fileSystem.changeDirectory(m_directory))
        platform::raiseInOutError(error);

    if (m_observer)
        m_observer->entriesAboutToChange();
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
        std::vector<std::string> names;
        std::vector<std::string> keys;
        collectNames(names, keys, [&] {
            if (!busy) {
                busy = true;
                if (m_observer)
                    m_observer->busyStarted();
            }
        });
        const std::vector<std::uint32_t> order = sortedOrder(std::move(keys));
        m_entries.reserve(names.size());
        for (std::uint32_t i : order)
            m_entries.push_back(std::move(names[i]));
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
    LandingWatch watch(position);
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
