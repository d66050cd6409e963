#include "platform/win32/save_journal.h"

#include "platform/journal_rule.h"
#include "platform/win32/file_ops.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace dirpad::platform {

namespace {

constexpr std::uint64_t kHeaderSize = 4096;
constexpr std::array<char, 16> kMagic
    = {'d', 'i', 'r', 'p', 'a', 'd', '-', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '\0', '\1'};
constexpr const char* kInfix = ".dirpad-old";
// The most that one step of an overwrite writes.
constexpr std::size_t kStep = std::size_t {32} << 20;

enum class State : std::uint64_t { Copying = 1, Active = 2, Done = 3 };

struct Header {
    std::array<char, 16> magic = kMagic;
    std::uint64_t state = 0;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::uint64_t oldTime = 0;
    std::uint64_t mark = 0;
    std::uint64_t step = 0;
};

void (*g_hook)(int) = nullptr;
int g_step = 0;

std::uint64_t value(const FILETIME& time)
{
    return (std::uint64_t {time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

FILETIME fileTime(std::uint64_t value)
{
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

std::uint64_t now()
{
    FILETIME time {};
    GetSystemTimeAsFileTime(&time);
    return value(time);
}

std::uint64_t indexOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t {info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t {info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

bool writeAt(HANDLE file, std::uint64_t offset, const void* data, DWORD size)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    return WriteFile(file, data, size, &written, &at) && written == size;
}

bool readHeader(HANDLE file, Header& header)
{
    std::size_t got = 0;
    return readAt(file, 0, reinterpret_cast<char*>(&header), sizeof header, got) == 0
        && got == sizeof header && header.magic == kMagic;
}

template <class Field> void writeField(HANDLE file, const Field& field, std::size_t offset)
{
    (void)writeAt(file, offset, &field, sizeof field);
}

void setLastWriteTime(HANDLE file, std::uint64_t time)
{
    const FILETIME written = fileTime(time);
    SetFileTime(file, nullptr, nullptr, &written);
}

// Removes a file through a handle open with DELETE access: it goes when the handle is closed.
bool deleteOnClose(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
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
    const std::string stem = folder + std::string(lastName(path)) + kInfix;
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

// Copies `length` bytes of `from` at `fromOffset` into `to` at `toOffset`.
int copyRange(
    HANDLE from, std::uint64_t fromOffset, HANDLE to, std::uint64_t toOffset, std::uint64_t length)
{
    std::string buffer(std::size_t {1} << 20, '\0');
    if (const int error = seek(to, toOffset))
        return error;
    for (std::uint64_t done = 0; done < length;) {
        std::size_t got = 0;
        const std::size_t want
            = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        if (const int error = readAt(from, fromOffset + done, buffer.data(), want, got))
            return error;
        if (got == 0)
            return 0;
        if (const int error = writeAll(to, std::string_view(buffer.data(), got)))
            return error;
        done += got;
    }
    return 0;
}

int restoreFrom(HANDLE journal, HANDLE target)
{
    Header header;
    if (!readHeader(journal, header))
        return ERROR_INVALID_DATA;
    if (const int error = copyRange(journal, kHeaderSize, target, 0, header.oldSize))
        return error;
    if (const int error = setLength(target, header.oldSize))
        return error;
    setLastWriteTime(target, header.oldTime);
    return FlushFileBuffers(target) ? 0 : lastError();
}

} // namespace

SaveJournal::SaveJournal(Handle file, std::string path)
    : m_file(std::move(file))
    , m_path(std::move(path))
{
}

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
    Header header;
    header.state = static_cast<std::uint64_t>(State::Copying);
    header.volume = info.dwVolumeSerialNumber;
    header.index = indexOf(info);
    header.oldSize = sizeOf(info);
    header.newSize = newSize;
    header.oldTime = value(info.ftLastWriteTime);
    header.mark = now();
    header.step = header.mark;
    error = writeAt(journal.get(), 0, &header, sizeof header) ? 0 : lastError();
    // The journal takes its name once its header is whole, so that no file under a journal's
    // name is ever without one.
    std::string made;
    if (error == 0)
        error = nameJournal(journal.get(), path, temporary, made);
    if (error == 0)
        error = copyRange(target, 0, journal.get(), kHeaderSize, header.oldSize);
    saveStepDone();
    if (error == 0 && !FlushFileBuffers(journal.get()))
        error = lastError();
    if (error == 0) {
        header.state = static_cast<std::uint64_t>(State::Active);
        if (!writeAt(journal.get(), 0, &header, sizeof header) || !FlushFileBuffers(journal.get()))
            error = lastError();
    }
    if (error != 0) {
        deleteOnClose(journal.get());
        return std::nullopt;
    }
    saveStepDone();
    return SaveJournal(std::move(journal), std::move(made));
}

void SaveJournal::beginStep()
{
    writeField(m_file.get(), now(), offsetof(Header, step));
}

void SaveJournal::endStep(HANDLE target)
{
    Header header;
    if (readHeader(m_file.get(), header))
        setLastWriteTime(target, header.mark);
    saveStepDone();
}

int SaveJournal::restoreInto(HANDLE target) const
{
    return restoreFrom(m_file.get(), target);
}

void SaveJournal::finish()
{
    writeField(m_file.get(), static_cast<std::uint64_t>(State::Done), offsetof(Header, state));
    saveStepDone();
    discard();
}

void SaveJournal::discard()
{
    if (!m_file.valid())
        return;
    if (!deleteOnClose(m_file.get())) {
        m_file.close();
        DeleteFileA(m_path.c_str());
    }
    m_file.close();
}

int writeInSteps(HANDLE target, std::span<const std::string_view> pieces, SaveJournal& journal)
{
    if (const int error = seek(target, 0))
        return error;
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const std::string_view step = piece.substr(0, kStep);
            journal.beginStep();
            const int error = writeAll(target, step);
            journal.endStep(target);
            if (error != 0)
                return error;
            piece.remove_prefix(step.size());
        }
    }
    return 0;
}

std::string journalPathOf(const std::string& path)
{
    return path + kInfix;
}

bool isJournalName(std::string_view name)
{
    const std::size_t at = name.rfind(kInfix);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view rest = name.substr(at + std::string_view(kInfix).size());
    return rest.empty() || (rest.size() == 9 && rest[0] == '-');
}

JournalRecovery recoverJournal(const std::string& path)
{
    Handle journal(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!journal.valid())
        return GetLastError() == ERROR_SHARING_VIOLATION ? JournalRecovery::Held
                                                         : JournalRecovery::None;
    Header header;
    if (!readHeader(journal.get(), header))
        return JournalRecovery::None;
    if (header.state != static_cast<std::uint64_t>(State::Active)) {
        // Cut off while the journal was made (the file was not touched yet), or after the new
        // content was whole.
        deleteOnClose(journal.get());
        return JournalRecovery::Removed;
    }
    const std::string target = path.substr(0, path.rfind(kInfix));
    Handle file(CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return GetLastError() == ERROR_SHARING_VIOLATION ? JournalRecovery::Held
                                                         : JournalRecovery::Changed;
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file.get(), &info) || info.dwVolumeSerialNumber != header.volume
        || indexOf(info) != header.index)
        return JournalRecovery::Changed;
    // FILETIMEs count 100-nanosecond ticks; they stay below 2^63 until the year 30828.
    const JournalRecord record {header.oldSize, header.newSize,
        static_cast<std::int64_t>(header.oldTime), static_cast<std::int64_t>(header.mark),
        static_cast<std::int64_t>(header.step)};
    const FileNow current {
        true, sizeOf(info), static_cast<std::int64_t>(value(info.ftLastWriteTime))};
    switch (judgeJournal(record, current, 10'000'000)) {
    case JournalVerdict::Untouched:
        deleteOnClose(journal.get());
        return JournalRecovery::Removed;
    case JournalVerdict::Changed:
        return JournalRecovery::Changed;
    case JournalVerdict::AsTheSaveLeftIt:
        break;
    }
    if (restoreFrom(journal.get(), file.get()) != 0)
        return JournalRecovery::Changed;
    deleteOnClose(journal.get());
    return JournalRecovery::RolledBack;
}

void setSaveStepHook(void (*hook)(int step))
{
    g_hook = hook;
    g_step = 0;
}

void saveStepDone()
{
    if (g_hook != nullptr)
        g_hook(++g_step);
}

} // namespace dirpad::platform
