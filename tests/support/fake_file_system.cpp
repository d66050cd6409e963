/*
 * Keeps a tree of directories and files in one map, keyed by the canonical spelling of each path.
 * Paths passed in go through canonical() first, so different spellings of a place reach the same
 * node, and relative ones depend on the current m_cwd. A node's children hold bare names, and each
 * name must have its own node, because visitDirectory looks it up by joined path. Operations
 * answer 0 or an errno value, and errors planted on a node are returned only after it is found to
 * be a directory.
 */
#include "support/fake_file_system.h"

#include <algorithm>
#include <cerrno>

namespace dirpad::testing {

// The spelling the system gives a directory: a root keeps its separator (a share's root does
// not), every other path loses a trailing one. A relative path is taken from the working
// directory; "." and ".." are resolved as the system resolves them.
std::string FakeFileSystem::canonical(const std::string& path) const
{
    const bool absolute = m_syntax.style() == navigator::PathStyle::Posix
        ? (!path.empty() && path[0] == '/')
        : m_syntax.drivePartLength(path) > 0;
    const std::string full = absolute ? path : m_syntax.join(m_cwd, path);
    std::vector<std::string> names;
    for (std::string& name : m_syntax.names(full)) {
        if (name == "..") {
            // At the root there is nothing to drop, so /a/../../b becomes /b.
            if (!names.empty())
                names.pop_back();
        } else if (name != ".") {
            names.push_back(std::move(name));
        }
    }
    std::string result = m_syntax.root(full);
    for (const std::string& name : names)
        result = m_syntax.join(result, name);
    return m_syntax.withoutTrailingSeparator(result);
}

// Returns an empty string for a root, which is how add() knows where to stop climbing. The path
// must already be canonical: /a/b gives /a, and /a gives the root.
std::string FakeFileSystem::parentOf(const std::string& canonicalPath) const
{
    std::vector<std::string> names = m_syntax.names(canonicalPath);
    if (names.empty())
        return {};
    names.pop_back();
    std::string result = m_syntax.root(canonicalPath);
    for (const std::string& name : names)
        result = m_syntax.join(result, name);
    return m_syntax.withoutTrailingSeparator(result);
}

void FakeFileSystem::add(const std::string& path, bool directory)
{
    const std::string key = canonical(path);
    // An entry that exists keeps its kind, errors and children, and its name is not listed twice
    // in the parent.
    if (m_nodes.count(key))
        return;
    const std::string parent = parentOf(key);
    if (!parent.empty()) {
        // Parents are made first, from the root down: on an empty tree /a/b.txt makes the root,
        // then /a, then the file.
        add(parent, true);
        m_nodes[parent].children.push_back(m_syntax.names(key).back());
    }
    m_nodes[key].directory = directory;
}

void FakeFileSystem::addDirectory(const std::string& path)
{
    add(path, true);
}

void FakeFileSystem::addFile(const std::string& path)
{
    add(path, false);
}

void FakeFileSystem::addFiles(const std::string& directory, const std::vector<std::string>& names)
{
    // Made before the files, so an empty list of names still leaves the directory.
    add(directory, true);
    for (const std::string& name : names)
        add(m_syntax.join(canonical(directory), name), false);
}

void FakeFileSystem::remove(const std::string& path)
{
    const std::string key = canonical(path);
    const std::string parent = parentOf(key);
    // The name has to leave the parent's list too, or a later listing would throw on a child
    // without a node. A root's empty parent finds no node, so back() is not called on an empty
    // list of names.
    if (auto it = m_nodes.find(parent); it != m_nodes.end()) {
        std::vector<std::string>& children = it->second.children;
        children.erase(std::remove(children.begin(), children.end(), m_syntax.names(key).back()),
            children.end());
    }
    // The prefix has to end in a separator: with /a alone, removing /a would also take its sibling
    // /ab.
    const std::string below = m_syntax.join(key, "");
    std::erase_if(m_nodes, [&](const auto& node) {
        return node.first == key || node.first.compare(0, below.size(), below) == 0;
    });
}

void FakeFileSystem::setEnterError(const std::string& path, int error)
{
    // The path must have been added before, as at() throws for an unknown one.
    m_nodes.at(canonical(path)).enterError = error;
}

void FakeFileSystem::setListError(const std::string& path, int error)
{
    m_nodes.at(canonical(path)).listError = error;
}

int FakeFileSystem::changeDirectory(const std::string& path)
{
    // Tested before canonical(), which would turn an empty path into the working directory.
    if (path.empty())
        return ENOENT;
    const std::string key = canonical(path);
    const auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return ENOENT;
    if (!it->second.directory)
        return ENOTDIR;
    if (it->second.enterError)
        return it->second.enterError;
    // Reached only when every check has passed, so a failed change leaves the working directory as
    // it was.
    m_cwd = key;
    return 0;
}

int FakeFileSystem::currentDirectory(std::string& path)
{
    // The working directory may have been removed, or set without being added; path is then left
    // untouched.
    if (!m_nodes.count(m_cwd))
        return ENOENT;
    path = m_cwd;
    return 0;
}

// A directory that refuses to be entered or listed still counts as one.
bool FakeFileSystem::isDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    const auto it = m_nodes.find(canonical(path));
    return it != m_nodes.end() && it->second.directory;
}

int FakeFileSystem::listDirectory(const std::string& path, std::vector<platform::DirEntry>& entries)
{
    // Appends to entries without clearing them. Moving is fine because each entry is built for
    // this one call.
    return visitDirectory(
        path, [&entries](platform::DirEntry& entry) { entries.push_back(std::move(entry)); });
}

int FakeFileSystem::visitDirectory(const std::string& path, const EntryVisitor& visit)
{
    const std::string key = canonical(path);
    const auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return ENOENT;
    if (!it->second.directory)
        return ENOTDIR;
    if (it->second.listError)
        return it->second.listError;
    // The visitor must not add or remove entries of this directory, since the loop is walking its
    // list of children.
    for (const std::string& name : it->second.children) {
        const Node& child = m_nodes.at(m_syntax.join(key, name));
        platform::DirEntry entry {name,
            child.directory ? platform::EntryKind::Directory : platform::EntryKind::File,
            name.front() == '.'};
        // Counted before the call, so an entry counts as delivered even while its visitor is still
        // running.
        ++m_delivered;
        visit(entry);
    }
    return 0;
}

platform::VolumeFlags FakeFileSystem::volumeFlags(const std::string&)
{
    // One set of flags serves every path.
    return m_flags;
}

} // namespace dirpad::testing
