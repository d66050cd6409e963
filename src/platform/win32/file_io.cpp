// Reading and saving whole files on Windows. The sharing rule is CreateFile's: a load opens with
// FILE_SHARE_READ (others may read, none may write), a save with no sharing at all, so a file
// that another program holds gives the system's own ERROR_SHARING_VIOLATION.
//
// A save never leaves the only copy of the text a mix of old and new. The new content is written
// to a plain file beside the target and flushed; then our handle on the target is closed and
// ReplaceFileA puts the new file in the target's place. ReplaceFileA keeps the target's creation
// time, short name, object identifier, access control lists, encryption, compression and named
// streams, but not its attributes: the new file comes with its own, so the target's (hidden,
// system, archive, not content-indexed) are given back to it right after. Replacing costs a few
// metadata operations more than writing in place (bench/ measures both), but a save that is killed
// or runs out of disk leaves the old file whole without a copy of its content: the space checked is
// the space actually written, and nothing of the old file is touched until the new one is complete.
// Where a replacement would break what the user has (a file with several hard links) or the folder
// takes no new file, the file is overwritten where it lies: the new size is reserved first, so
// that a full disk shows before a byte is lost, and a journal with the old content is kept beside
// the file (or in the folder for temporary files) until the new content is flushed
// (save_journal.h).
#include "platform/file_io.h"

#include "platform/file_primitives.h"
#include "platform/win32/file_ops.h"
#include "platform/win32/handle.h"
#include "platform/win32/save_journal.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <windows.h>

namespace dirpad::platform {

static_assert(kSharingViolation == ERROR_SHARING_VIOLATION);

namespace {

int flush(HANDLE file)
{
    return FlushFileBuffers(file) ? 0 : lastError();
}

SaveResult writeFailure(int error)
{
    return {SaveStage::Write, error};
}

// The attributes a save gives back to the file: every one that SetFileAttributes sets, but the
// read-only one, which a file that is saved does not carry.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE
    | FILE_ATTRIBUTE_TEMPORARY;

DWORD keptAttributes(DWORD attributes)
{
    const DWORD kept = attributes & kKeptAttributes;
    return kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
}

// Whether the process whose id opens a temporary's suffix may still be saving it: a save holds its
// temporary without sharing only until the content is on disk, and lets go of it for the replace.
bool ownerMayLive(std::string_view suffix)
{
    if (suffix.size() < 8)
        return false;
    DWORD id = 0;
    for (const char c : suffix.substr(0, 8)) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        id = id * 16 + static_cast<DWORD>(digit);
    }
    if (id == GetCurrentProcessId())
        return true;
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    // A process that cannot be looked at is taken for alive.
    if (!process.valid())
        return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Removes the temporaries in `folder` that saves cut off (by a kill, a crash or a lost power) left
// behind: those of a process that no longer runs and that nobody has open, which is what an open
// without sharing tells. The file opened is the file removed, on its handle's close.
void removeStaleTemporaries(const std::string& folder)
{
    WIN32_FIND_DATAA data {};
    HANDLE find = FindFirstFileA((folder + kTemporaryPrefix + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const std::string_view prefix = kTemporaryPrefix;
    do {
        const std::string_view name = data.cFileName;
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            || name.substr(0, prefix.size()) != prefix || ownerMayLive(name.substr(prefix.size())))
            continue;
        Handle stale(
            CreateFileA((folder + data.cFileName).c_str(), GENERIC_READ | DELETE, 0, nullptr,
                OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// The new content beside the target, then ReplaceFileA, and the target's attributes given back.
// Nothing when no file can be made beside the target, or when the system refuses to replace it
// and leaves it as it was: the caller then overwrites it in place. The target's handle is closed
// on the way, and open again when nothing comes back.
std::optional<SaveResult> saveByReplace(const std::string& path, Handle& target, DWORD attributes,
    std::span<const std::string_view> pieces)
{
    const std::string folder = folderOf(path);
    const std::string temporary = temporaryName(folder);
    // A plain file: should the save be cut off, the user sees what is left beside the target.
    Handle file(CreateFileA(
        temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return std::nullopt;
    int error = setLength(file.get(), totalSize(pieces));
    if (error == 0)
        error = seek(file.get(), 0);
    if (error == 0)
        error = writeAll(file.get(), pieces);
    saveStepDone();
    if (error == 0)
        error = flush(file.get());
    file.close();
    saveStepDone();
    if (error != 0) {
        DeleteFileA(temporary.c_str());
        return writeFailure(error);
    }
    // The system replaces only a file that nobody holds, our own handle included.
    target.close();
    if (ReplaceFileA(path.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) {
        SetFileAttributesA(path.c_str(), keptAttributes(attributes));
        return SaveResult {};
    }
    error = lastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is gone and the new one still has its temporary name: it is whole and on
        // disk, so it takes the name by a plain rename.
        if (MoveFileExA(temporary.c_str(), path.c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            SetFileAttributesA(path.c_str(), keptAttributes(attributes));
            return SaveResult {};
        }
        return writeFailure(lastError());
    }
    // The target is untouched: it is written where it lies, as a file with several links is.
    DeleteFileA(temporary.c_str());
    target = Handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.valid())
        return SaveResult {SaveStage::Create, lastError()};
    return std::nullopt;
}

// Overwrites the open target where it lies while its journal (a copy of its old content) is on
// disk: a write that fails puts the old content back, and a save that is cut off is rolled back by
// the next listing or load.
SaveResult saveInPlace(const std::string& path, HANDLE target, std::uint64_t oldSize,
    std::span<const std::string_view> pieces)
{
    int error = 0;
    std::optional<SaveJournal> journal = SaveJournal::make(path, target, totalSize(pieces), error);
    if (!journal)
        return writeFailure(error);
    error = overwriteUnderJournal(target, oldSize, pieces, *journal);
    return error == 0 ? SaveResult {} : writeFailure(error);
}

} // namespace

ReadResult readWholeFile(const std::string& path, FileBytes& out, ReadRoom room)
{
    return readWholeFile(path, out, room, {});
}

ReadResult readWholeFile(
    const std::string& path, FileBytes& out, ReadRoom room, const ReadProgress& progress)
{
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return {ReadStage::Open, lastError()};
    // Only files on a disk are read: a pipe or a device could block the caller for ever.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return {ReadStage::Open, ERROR_ACCESS_DENIED};
    std::uint64_t size = 0;
    if (const int error = fileSize(file.get(), size))
        return {ReadStage::Read, error};
    if (size > SIZE_MAX / 2)
        throw std::bad_alloc();
    const auto length = static_cast<std::size_t>(size);
    FileBytes bytes {allocateBytes(length, room == ReadRoom::AsMuchAgain ? length : 0), 0};
    // One request of the file's size (in pieces of 1 GB, the most one call takes), or steps of
    // kReadStep for a read with progress.
    const ReadResult read = readInSteps(bytes, length, progress,
        [&file](std::size_t offset, char* into, std::size_t count, std::size_t& got) {
            return readAt(file.get(), offset, into, count, got);
        });
    if (read.stage == ReadStage::Done)
        out = std::move(bytes);
    return read;
}

SaveResult saveWholeFile(const std::string& path, std::string_view bytes)
{
    return saveWholeFile(path, std::span<const std::string_view>(&bytes, 1));
}

SaveResult saveWholeFile(const std::string& path, std::span<const std::string_view> pieces)
{
    // Read and write access, no sharing: a file that another program has open in any way, or
    // that carries the read-only attribute, is refused here and left untouched.
    Handle target(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.valid())
        return {SaveStage::Create, lastError()};
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    if (GetFileType(target.get()) != FILE_TYPE_DISK)
        return {SaveStage::Create, ERROR_ACCESS_DENIED};
    BY_HANDLE_FILE_INFORMATION info {};
    std::uint64_t oldSize = 0;
    if (!GetFileInformationByHandle(target.get(), &info))
        return writeFailure(lastError());
    // Windows refuses to open a read-only file for writing; Wine lets its administrator do it,
    // as Linux lets root. The attribute is the rule, for everybody.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return {SaveStage::Create, ERROR_ACCESS_DENIED};
    if (const int error = fileSize(target.get(), oldSize))
        return writeFailure(error);
    if (created || oldSize == 0) {
        // No old content to keep: the new one is written straight in.
        int error = writeAll(target.get(), pieces);
        if (error == 0)
            error = setLength(target.get(), totalSize(pieces));
        if (error == 0)
            error = flush(target.get());
        return error == 0 ? SaveResult {} : writeFailure(error);
    }
    // What saves in this folder that were cut off left behind goes first.
    removeStaleTemporaries(folderOf(path));
    if (info.nNumberOfLinks == 1) {
        if (std::optional<SaveResult> replaced
            = saveByReplace(path, target, info.dwFileAttributes, pieces))
            return *replaced;
    }
    return saveInPlace(path, target.get(), oldSize, pieces);
}

InterruptedSave recoverInterruptedSave(const std::string& path)
{
    const std::string journal = journalNameOf(path);
    return recoverAndKeep(journal, [&journal] { return recoverJournal(journal); });
}

} // namespace dirpad::platform
