// A Win32 handle that closes itself, and the small helpers the Windows layer shares: the system's
// error mode that keeps a drive without a medium from asking the user, and the folder of a path.
#pragma once

#include <string>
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

// While it lives, a drive without a medium (an empty CD or card reader) fails a call at once
// instead of showing the system's "insert a disk" box; the old mode comes back afterwards.
class QuietDriveErrors {
public:
    QuietDriveErrors()
        : m_old(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX))
    {
        SetErrorMode(m_old | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    }
    ~QuietDriveErrors() { SetErrorMode(m_old); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    UINT m_old;
};

// GetLastError as the layer's error numbers are: a DWORD that fits an int.
[[nodiscard]] inline int lastError()
{
    return static_cast<int>(GetLastError());
}

} // namespace dirpad::platform
