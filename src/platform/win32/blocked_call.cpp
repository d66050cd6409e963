#include "platform/blocked_call.h"

#include "platform/win32/handle.h"

#include <memory>
#include <system_error>
#include <utility>
#include <windows.h>

namespace dirpad::platform {

namespace {

DWORD WINAPI runBody(void* given)
{
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(given));
    (*body)();
    return 0;
}

} // namespace

void startDetachedThread(std::function<void()> body)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    const Handle thread(CreateThread(nullptr, 0, runBody, owned.get(), 0, nullptr));
    if (!thread.valid())
        throw std::system_error(
            static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
    (void)owned.release(); // the thread owns it now
}

BlockedCall::~BlockedCall()
{
    leave();
}

void BlockedCall::enter()
{
    HANDLE thread = nullptr;
    // GetCurrentThread is a pseudo handle that means the caller; cancel() runs on another thread
    // and needs a real one.
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread,
            THREAD_TERMINATE, FALSE, 0)
        == 0)
        thread = nullptr;
    const std::lock_guard lock(m_mutex);
    m_thread = thread;
}

void BlockedCall::leave()
{
    const std::lock_guard lock(m_mutex);
    if (m_thread != nullptr) {
        CloseHandle(static_cast<HANDLE>(m_thread));
        m_thread = nullptr;
    }
}

void BlockedCall::cancel()
{
    const std::lock_guard lock(m_mutex);
    // Fails with ERROR_NOT_FOUND when the thread waits on no I/O request right now.
    if (m_thread != nullptr)
        (void)CancelSynchronousIo(static_cast<HANDLE>(m_thread));
}

} // namespace dirpad::platform
