#include "platform/win32/file_ops.h"

#include "platform/win32/handle.h"

#include <algorithm>
#include <atomic>

namespace dirpad::platform {

int fileSize(HANDLE file, std::uint64_t& size)
{
    LARGE_INTEGER value {};
    if (!GetFileSizeEx(file, &value))
        return lastError();
    size = static_cast<std::uint64_t>(value.QuadPart);
    return 0;
}

int seek(HANDLE file, std::uint64_t offset)
{
    LARGE_INTEGER to {};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) ? 0 : lastError();
}

// SetEndOfFile cuts or extends at the file pointer, hence the seek. The pointer stays at the new
// end, so saveByReplace seeks back to 0 before it writes.
int setLength(HANDLE file, std::uint64_t size)
{
    if (const int error = seek(file, size))
        return error;
    return SetEndOfFile(file) ? 0 : lastError();
}

int writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto ask = static_cast<DWORD>(std::min(bytes.size(), kMaxRequest));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), ask, &written, nullptr))
            return lastError();
        // A write that succeeds with no bytes would repeat for ever, so it is reported as a full
        // disk.
        if (written == 0)
            return ERROR_DISK_FULL;
        bytes.remove_prefix(written);
    }
    return 0;
}

int writeAll(HANDLE file, std::span<const std::string_view> pieces)
{
    for (std::string_view piece : pieces) {
        if (const int error = writeAll(file, piece))
            return error;
    }
    return 0;
}

// A return of 0 with `got` below `count` means that the file ended early. On an error `got` still
// tells how many bytes arrived.
int readAt(HANDLE file, std::uint64_t offset, char* out, std::size_t count, std::size_t& got)
{
    got = 0;
    while (got < count) {
        OVERLAPPED at {};
        // The offset is split in two halves: 5 GB, 0x140000000, gives Offset 0x40000000 and
        // OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto ask = static_cast<DWORD>(std::min(count - got, kMaxRequest));
        DWORD n = 0;
        if (!ReadFile(file, out + got, ask, &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return 0;
            return lastError();
        }
        if (n == 0)
            return 0;
        got += n;
        offset += n;
    }
    return 0;
}

bool deleteOnClose(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

namespace {

// A name no other save uses at the same time: the process, the time and a counter.
std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter {0};
    char suffix[64];
    // The process id must stay first, as eight lowercase hex digits: ownerMayLive reads them back
    // to tell whether the save may still run. Process 4660 gives "00001234".
    wsprintfA(suffix, "%08lx%08lx%04x", GetCurrentProcessId(),
        static_cast<unsigned long>(GetTickCount64()), counter++ & 0xFFFF);
    return suffix;
}

} // namespace

// The folder of `path` with its separator ("" for a bare name or a bare "c:name").
std::string folderOf(const std::string& path)
{
    const std::size_t cut = lastSeparator(path);
    if (cut != std::string::npos)
        return path.substr(0, cut + 1);
    // "c:a.txt" gives "c:", which keeps the new name in that drive's current folder.
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    return {};
}

std::string temporaryName(const std::string& folder)
{
    return folder + kTemporaryPrefix + uniqueSuffix();
}

} // namespace dirpad::platform
