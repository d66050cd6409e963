#include "navigator/file_list.h"

#include "navigator/mask.h"
#include "platform/io_error.h"
#include "shell/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <new>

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

// The insertion of names one at a time into a sorted list, replayed with a Fenwick tree over
// the names' final ranks: the place where a name lands is the count of names inserted before it
// whose rank is lower. An equal name inserted earlier has the lower rank, so a duplicate lands
// after its twin.
std::size_t firstLanding(const std::vector<std::uint32_t>& order, std::size_t position)
{
    const std::size_t n = order.size();
    if (n <= position)
        return std::string::npos;
    std::vector<std::uint32_t> rank(n);
    for (std::size_t r = 0; r < n; ++r)
        rank[order[r]] = static_cast<std::uint32_t>(r);
    std::vector<std::uint32_t> tree(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t landed = 0;
        for (std::size_t k = rank[i]; k > 0; k &= k - 1)
            landed += tree[k];
        if (landed == position)
            return i;
        for (std::size_t k = rank[i] + 1; k <= n; k += k & (~k + 1))
            ++tree[k];
    }
    return std::string::npos;
}

} // namespace

FileList::FileList(platform::FileSystem& fileSystem, CodePage codePage, char separator)
    : m_fileSystem(fileSystem), m_codePage(std::move(codePage)), m_separator(separator)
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

void FileList::select(std::ptrdiff_t index)
{
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(m_entries.size()))
        index = kNoSelection;
    m_selected = index;
    if (m_selected != m_lastNotified)
        notifyChanged();
}

std::string FileList::selectedFilePath() const
{
    if (m_selected == kNoSelection)
        return {};
    const std::string& name = m_entries[static_cast<std::size_t>(m_selected)];
    // The last character decides, not the last byte: in a double-byte code page a character
    // whose trail byte has the separator's value does not end the directory with a separator.
    if (!m_directory.empty()) {
        const std::size_t last = m_codePage.lastCharStart(m_directory);
        if (last + 1 == m_directory.size() && m_directory[last] == m_separator)
            return m_directory + name;
    }
    return m_directory + m_separator + name;
}

void FileList::collectNames(std::vector<std::string>& names)
{
    std::vector<platform::DirEntry> found;
    // A listing that the system refuses adds nothing and reports nothing.
    if (m_fileSystem.listDirectory(".", found) != 0)
        return;
    std::erase_if(found, [](const platform::DirEntry& e) {
        return e.kind != platform::EntryKind::File || e.hidden;
    });
    // Each pattern is a search of its own, in the order in which it stands; a name that two
    // patterns match is listed twice.
    const std::vector<std::string> patterns = splitMask(m_mask, m_codePage);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const Pattern pattern(patterns[p], m_codePage);
        // The last pattern may take the names; earlier ones copy them.
        const bool last = p + 1 == patterns.size();
        for (platform::DirEntry& entry : found) {
            if (pattern.matches(entry.name))
                names.push_back(last ? std::move(entry.name) : entry.name);
        }
    }
}

void FileList::refill()
{
    if (!m_hasWindow)
        return;
    if (const int error = m_fileSystem.changeDirectory(m_directory))
        raiseInOutError(error);

    if (m_observer)
        m_observer->entriesAboutToChange();
    m_entries.clear();
    m_selected = kNoSelection;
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
        collectNames(names);
        std::vector<std::string> keys;
        keys.reserve(names.size());
        for (const std::string& name : names)
            keys.push_back(m_codePage.sortKeyNoCase(name));
        const std::vector<std::uint32_t> order = sortedOrder(std::move(keys));
        if (firstLanding(order, kBusyPosition) != std::string::npos) {
            busy = true;
            if (m_observer)
                m_observer->busyStarted();
        }
        m_entries.reserve(names.size());
        for (std::uint32_t i : order)
            m_entries.push_back(std::move(names[i]));
    } catch (const std::bad_alloc&) {
        finish();
        throw EOutOfResources("Unable to insert a line");
    }
    finish();
    notifyChanged();
}

bool FileList::sameDirectory(const std::string& path)
{
    // On a case-sensitive volume two directories whose names differ only in case are two
    // directories; folding there would keep showing the wrong one's files.
    if (m_fileSystem.volumeFlags(m_directory).caseSensitive)
        return path == m_directory;
    return m_codePage.equalsNoCase(path, m_directory);
}

bool FileList::changeDirectory(const std::string& path)
{
    if (sameDirectory(path))
        return false;
    // A relative path is taken relative to the present directory, unless that has been
    // removed meanwhile.
    if (m_fileSystem.isDirectory(m_directory)) {
        if (const int error = m_fileSystem.changeDirectory(m_directory))
            raiseInOutError(error);
    }
    m_directory = platform::enterDirectory(m_fileSystem, path);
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
    return firstLanding(sortedOrder(sortKeys), position);
}

void FileList::notifyChanged()
{
    m_lastNotified = m_selected;
    if (m_observer)
        m_observer->changed();
}

} // namespace dirpad::navigator
