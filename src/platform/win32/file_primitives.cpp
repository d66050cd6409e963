// The file steps of a load and a save on Windows (platform/file_primitives.h).
#include "platform/file_primitives.h"

#include "platform/journal.h"
#include "platform/win32/file_ops.h"

#include <algorithm>
#include <windows.h>

namespace dirpad::platform::file {

namespace {

std::int64_t valueOf(const FILETIME& time)
{
    // FILETIMEs count 100-nanosecond ticks; they stay below 2^63 until the year 30828.
    return static_cast<std::int64_t>(
        (std::uint64_t {time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

} // namespace

int badDataError()
{
    return ERROR_INVALID_DATA;
}

int writeAt(HANDLE file, std::uint64_t offset, const void* data, std::size_t size)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const auto count = static_cast<DWORD>(size);
    return WriteFile(file, data, count, &written, &at) && written == count ? 0 : lastError();
}

int readAt(HANDLE file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got)
{
    return platform::readAt(file, offset, static_cast<char*>(data), size, got);
}

int sync(HANDLE file)
{
    return FlushFileBuffers(file) ? 0 : lastError();
}

int cut(HANDLE file, std::uint64_t size)
{
    return setLength(file, size);
}

int reserve(HANDLE file, std::uint64_t size)
{
    return setLength(file, size);
}

std::int64_t now()
{
    FILETIME time {};
    GetSystemTimeAsFileTime(&time);
    return valueOf(time);
}

void setTime(HANDLE file, std::int64_t time)
{
    const auto value = static_cast<std::uint64_t>(time);
    const FILETIME written {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    SetFileTime(file, nullptr, nullptr, &written);
}

void setTimeToNow(HANDLE file)
{
    FILETIME written {};
    GetSystemTimeAsFileTime(&written);
    SetFileTime(file, nullptr, nullptr, &written);
}

int cloneOrCopy(HANDLE from, std::uint64_t fromOffset, HANDLE to, std::uint64_t toOffset,
    std::uint64_t length, bool& cloned)
{
    cloned = false;
    std::string buffer(std::size_t {1} << 20, '\0');
    if (const int error = seek(to, toOffset))
        return error;
    for (std::uint64_t done = 0; done < length;) {
        std::size_t got = 0;
        const std::size_t want
            = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        if (const int error = platform::readAt(from, fromOffset + done, buffer.data(), want, got))
            return error;
        if (got == 0)
            return 0;
        if (const int error = writeAll(to, std::string_view(buffer.data(), got)))
            return error;
        done += got;
    }
    return 0;
}

int writeInSteps(
    HANDLE file, std::span<const std::string_view> pieces, std::size_t stepSize, Journal& journal)
{
    if (const int error = seek(file, 0))
        return error;
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const std::string_view step = piece.substr(0, stepSize);
            if (const int error = journal.step(file, [&] { return writeAll(file, step); }))
                return error;
            piece.remove_prefix(step.size());
        }
    }
    return 0;
}

void removeOpen(Handle& file, const std::string& path)
{
    if (!deleteOnClose(file.get())) {
        file.close();
        DeleteFileA(path.c_str());
    }
    file.close();
}

int renameNoReplace(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
}

int nameTakenError()
{
    return ERROR_ALREADY_EXISTS;
}

std::string keptSuffix(int attempt)
{
    char suffix[16];
    wsprintfA(suffix, "-%04lx%04x", GetCurrentProcessId() & 0xFFFF, static_cast<unsigned>(attempt));
    return suffix;
}

} // namespace dirpad::platform::file
