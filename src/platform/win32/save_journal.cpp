#include "platform/win32/save_journal.h"

#include "platform/win32/file_ops.h"
#include "platform/win32/handle.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace dirpad::platform {

namespace {

std::uint64_t value(const FILETIME& time)
{
    return (std::uint64_t {time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::uint64_t indexOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t {info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t {info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter {0};
    char suffix[32];
    wsprintfA(suffix, "-%04lx%04x", GetCurrentProcessId() & 0xFFFF, counter++ & 0xFFFF);
    return suffix;
}

// A new file for the old content of `path`, named as a save's temporary, `temporary`: beside the
// file, or in the folder for temporary files when the file's folder takes no new file. Should
// the save be cut off before its header is whole, the next save in that folder removes it.
Handle createJournal(const std::string& path, std::string& temporary)
{
    // Opened without sharing: while the save holds it, no other process can take it for one that
    // was left behind.
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
    temporary = temporaryName(folderOf(path));
    Handle file(CreateFileA(
        temporary.c_str(), kAccess, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid())
        return file;
    char folder[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > MAX_PATH)
        return file;
    temporary = temporaryName(folder);
    return Handle(CreateFileA(
        temporary.c_str(), kAccess, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Renames the open file `file` to `to`, never over another file, through its own handle, which
// then knows the file by its new name. Returns 0 or the system's error code.
int renameOpenFile(HANDLE file, const std::string& to)
{
    const int length
        = MultiByteToWideChar(CP_ACP, 0, to.data(), static_cast<int>(to.size()), nullptr, 0);
    if (length <= 0)
        return lastError();
    // The structure ends in the name, which runs on past it.
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + sizeof(WCHAR) * length);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(sizeof(WCHAR) * length);
    MultiByteToWideChar(
        CP_ACP, 0, to.data(), static_cast<int>(to.size()), rename->FileName, length);
    if (!SetFileInformationByHandle(
            file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
        return lastError();
    return 0;
}

// Gives the open journal `journal` at `temporary`, whose header is whole, its name `made`, never
// over another file: "NAME.dirpad-old" beside the file, else that name with a suffix. Returns 0
// or the system's error code.
int nameJournal(
    HANDLE journal, const std::string& path, const std::string& temporary, std::string& made)
{
    const std::string folder = folderOf(temporary);
    const std::string stem = journalNameOf(folder + std::string(lastName(path)));
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = attempt == 0 && folder == folderOf(path) ? stem : stem + uniqueSuffix();
        const int error = renameOpenFile(journal, made);
        if (error == 0)
            return 0;
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            made.clear();
            return error;
        }
    }
    made.clear();
    return ERROR_FILE_EXISTS;
}

// A journal, open without sharing while it is looked at.
class JournalAtPath final : public JournalOpener {
public:
    explicit JournalAtPath(const std::string& path)
        : m_path(path)
    {
    }

    std::optional<JournalRecovery> openJournal(JournalHeader& header) override
    {
        m_journal = Handle(CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_journal.valid())
            return GetLastError() == ERROR_SHARING_VIOLATION ? JournalRecovery::Held
                                                             : JournalRecovery::None;
        std::size_t got = 0;
        if (file::readAt(m_journal.get(), 0, &header, sizeof header, got) != 0
            || got != sizeof header || header.magic != kJournalMagic)
            return JournalRecovery::None;
        return std::nullopt;
    }

    std::optional<JournalRecovery> openTarget(const JournalHeader& header, FileNow& now) override
    {
        m_target = Handle(CreateFileA(journalTargetOf(m_path).c_str(), GENERIC_READ | GENERIC_WRITE,
            0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_target.valid())
            return GetLastError() == ERROR_SHARING_VIOLATION ? JournalRecovery::Held
                                                             : JournalRecovery::Changed;
        BY_HANDLE_FILE_INFORMATION info {};
        if (!GetFileInformationByHandle(m_target.get(), &info)
            || info.dwVolumeSerialNumber != header.volume || indexOf(info) != header.index)
            return JournalRecovery::Changed;
        now = {true, sizeOf(info), static_cast<std::int64_t>(value(info.ftLastWriteTime))};
        return std::nullopt;
    }

    [[nodiscard]] HANDLE journal() const override { return m_journal.get(); }
    [[nodiscard]] HANDLE target() const override { return m_target.get(); }
    void removeJournal() override { deleteOnClose(m_journal.get()); }

private:
    const std::string& m_path;
    Handle m_journal;
    Handle m_target;
};

} // namespace

std::optional<SaveJournal> SaveJournal::make(
    const std::string& path, HANDLE target, std::uint64_t newSize, int& error)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(target, &info)) {
        error = lastError();
        return std::nullopt;
    }
    std::string temporary;
    Handle journal = createJournal(path, temporary);
    if (!journal.valid()) {
        error = lastError();
        return std::nullopt;
    }
    saveStepDone();
    // FILETIMEs count 100-nanosecond ticks; they stay below 2^63 until the year 30828.
    const JournalHeader header = journalHeader(info.dwVolumeSerialNumber, indexOf(info),
        sizeOf(info), static_cast<std::int64_t>(value(info.ftLastWriteTime)), newSize);
    std::string made;
    bool cloned = false;
    error = fillJournal(
        journal.get(), target, header,
        [&] { return nameJournal(journal.get(), path, temporary, made); }, cloned);
    if (error != 0) {
        deleteOnClose(journal.get());
        return std::nullopt;
    }
    saveStepDone();
    return SaveJournal(std::move(journal), std::move(made), cloned);
}

JournalRecovery recoverJournal(const std::string& path)
{
    JournalAtPath opener(path);
    return recoverJournal(opener);
}

} // namespace dirpad::platform
