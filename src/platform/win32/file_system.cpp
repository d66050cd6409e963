// The file system on Windows: the working directory with each drive's own working directory,
// listings by FindFirstFileExA with the hidden and system attributes, and the volume's case
// flags from GetVolumeInformationA.
#include "platform/file_system.h"

#include "platform/win32/handle.h"
#include "platform/win32/save_journal.h"

#include <windows.h>

namespace dirpad::platform {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Windows keeps one working directory per process, and each drive's own in the environment
// variables "=C:", "=D:", ... that the command processor and the C runtime keep, and that the
// system reads to resolve "d:" or "d:name". Entering a directory on a drive therefore records it
// there, so that entering "d:" later goes back to it.
void rememberDriveDirectory(const std::string& directory)
{
    if (directory.size() < 2 || !isLetter(directory[0]) || directory[1] != ':')
        return;
    const char name[] = {'=', static_cast<char>(directory[0] & ~0x20), ':', '\0'};
    SetEnvironmentVariableA(name, directory.c_str());
}

std::string searchPattern(const std::string& path)
{
    std::string pattern = path.empty() ? std::string(".") : path;
    if (!endsWithSeparator(pattern) && !(pattern.size() == 2 && pattern[1] == ':'))
        pattern += '\\';
    pattern += '*';
    return pattern;
}

DirEntry entryOf(const WIN32_FIND_DATAA& data)
{
    DirEntry entry;
    entry.name = data.cFileName;
    // A system file or directory is never listed, as a FIFO or a device is not on Linux.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM)
        entry.kind = EntryKind::Other;
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        entry.kind = EntryKind::Directory;
    else
        entry.kind = EntryKind::File;
    entry.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    return entry;
}

class Win32FileSystem final : public FileSystem {
public:
    int changeDirectory(const std::string& path) override
    {
        if (!SetCurrentDirectoryA(path.c_str()))
            return lastError();
        std::string now;
        if (currentDirectory(now) == 0)
            rememberDriveDirectory(now);
        return 0;
    }

    int currentDirectory(std::string& path) override
    {
        DWORD size = GetCurrentDirectoryA(0, nullptr);
        while (size > 0) {
            path.assign(size, '\0');
            const DWORD n = GetCurrentDirectoryA(size, path.data());
            if (n == 0)
                break;
            if (n < size) {
                path.resize(n);
                return 0;
            }
            size = n;
        }
        return lastError();
    }

    bool isDirectory(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    int listDirectory(const std::string& path, std::vector<DirEntry>& entries) override
    {
        entries.clear();
        return visitDirectory(path, [&](DirEntry& entry) { entries.push_back(std::move(entry)); });
    }

    int visitDirectory(const std::string& path, const EntryVisitor& visit) override
    {
        WIN32_FIND_DATAA data {};
        // The basic level leaves out the short names, and the large fetch asks for many entries
        // a call: both count on a network share with thousands of files.
        HANDLE find = FindFirstFileExA(searchPattern(path).c_str(), FindExInfoBasic, &data,
            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            const int error = lastError();
            // The root of an empty drive has no "." to find.
            return error == ERROR_FILE_NOT_FOUND && isDirectory(path) ? 0 : error;
        }
        int error = 0;
        do {
            const std::string_view name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            // A journal left by a save that was cut off is rolled back before anybody sees the
            // file it belongs to; once it is gone, it is not listed.
            if (isJournalName(name)) {
                const std::string folder = path.empty() ? std::string(".\\")
                    : endsWithSeparator(path)           ? path
                                                        : path + "\\";
                const JournalRecovery recovery = recoverJournal(folder + data.cFileName);
                if (recovery == JournalRecovery::Removed || recovery == JournalRecovery::RolledBack)
                    continue;
            }
            DirEntry entry = entryOf(data);
            visit(entry);
        } while (FindNextFileA(find, &data));
        if (const DWORD last = GetLastError(); last != ERROR_NO_MORE_FILES)
            error = static_cast<int>(last);
        FindClose(find);
        return error;
    }

    VolumeFlags volumeFlags(const std::string& path) override
    {
        VolumeFlags flags;
        char root[MAX_PATH + 1] = {};
        if (!GetVolumePathNameA(path.c_str(), root, sizeof root))
            return flags;
        DWORD systemFlags = 0;
        QuietDriveErrors quiet;
        if (GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, &systemFlags, nullptr, 0)) {
            flags.casePreserving = (systemFlags & FILE_CASE_PRESERVED_NAMES) != 0;
            flags.caseSensitive = (systemFlags & FILE_CASE_SENSITIVE_SEARCH) != 0;
        }
        return flags;
    }
};

} // namespace

FileSystem& systemFileSystem()
{
    static Win32FileSystem fileSystem;
    return fileSystem;
}

std::optional<std::string> systemFullPathName(const std::string& path)
{
    DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    while (size > 0) {
        std::string full(size, '\0');
        const DWORD n = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
        if (n == 0)
            break;
        if (n < size) {
            full.resize(n);
            return full;
        }
        size = n;
    }
    return std::nullopt;
}

} // namespace dirpad::platform
