// A Win32 handle that closes itself, and the small helpers the Windows layer shares: the system's
// error mode that keeps a drive without a medium from asking the user, and the folder of a path.
#pragma once

#include "base/code_page.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <windows.h>

namespace dirpad::platform {

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    Handle(Handle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    [[nodiscard]] HANDLE get() const { return m_handle; }
    [[nodiscard]] bool valid() const
    {
        return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
    }
    void close()
    {
        if (valid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// While it lives, a drive without a medium (an empty CD or card reader) fails a call of this
// thread at once instead of showing the system's "insert a disk" box; the old mode comes back
// afterwards. The mode is the thread's own, so threads that ask drives at the same time cannot
// leave each other's mode behind.
class QuietDriveErrors {
public:
    QuietDriveErrors()
    {
        SetThreadErrorMode(
            GetThreadErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &m_old);
    }
    ~QuietDriveErrors() { SetThreadErrorMode(m_old, nullptr); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    DWORD m_old = 0;
};

// Where the last separator ('\\' or '/') of a path stands, npos when there is none. The path is
// read by whole characters of the ANSI code page, so the second byte of a double-byte character
// that equals the backslash's code (功 is A5 5C in code page 950, 表 95 5C in 932) is never taken
// for one.
[[nodiscard]] inline std::size_t lastSeparator(std::string_view path)
{
    const CodePage page = CodePage::current();
    const std::size_t backslash = page.findLastChar(path, '\\');
    const std::size_t slash = page.findLastChar(path, '/');
    if (backslash == std::string_view::npos)
        return slash;
    return slash == std::string_view::npos ? backslash : std::max(backslash, slash);
}

// Does the path end in a separator, read by whole characters?
[[nodiscard]] inline bool endsWithSeparator(std::string_view path)
{
    return !path.empty() && lastSeparator(path) == path.size() - 1;
}

// The name after the last separator (or after a bare "c:").
[[nodiscard]] inline std::string_view lastName(std::string_view path)
{
    const std::size_t cut = lastSeparator(path);
    if (cut != std::string_view::npos)
        return path.substr(cut + 1);
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(2);
    return path;
}

// GetLastError as the layer's error numbers are: a DWORD that fits an int.
[[nodiscard]] inline int lastError()
{
    return static_cast<int>(GetLastError());
}

} // namespace dirpad::platform
