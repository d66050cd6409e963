// A file call made on a thread of its own, which the thread that waits for it can ask to stop.
// On Windows a call blocked in the system (CreateFile or ReadFile on a network drive whose
// server is gone) is cancelled with CancelSynchronousIo on the calling thread; on Linux a call
// blocked on a file system that does not answer cannot be cut short by another thread, so
// cancel() does nothing there and the call ends when the file system answers or fails.
#pragma once

#include <functional>
#include <mutex>

namespace dirpad::platform {

class BlockedCall {
public:
    BlockedCall() = default;
    // Windows closes the calling thread's handle here; Linux has nothing to close.
    ~BlockedCall(); // NOLINT(performance-trivially-destructible)
    BlockedCall(const BlockedCall&) = delete;
    BlockedCall& operator=(const BlockedCall&) = delete;

    // Called by the calling thread around its call.
    void enter();
    void leave();
    // Called by any other thread: the call, if it is still running, fails as cancelled.
    void cancel();

private:
    std::mutex m_mutex;
    // The calling thread's handle while it calls (Windows only).
    [[maybe_unused]] void* m_thread = nullptr;
};

// Runs `body` on a thread of its own that nobody joins; `body` must own everything it uses. Throws
// std::system_error when no thread can be made. On Windows this is a system thread whose handle is
// closed at once. The C++ library's threads there come from a pthreads layer that, when a thread
// is detached after its function has returned, gives the thread's record to the next thread made
// while the first is still leaving; that next thread may then never run its function (seen under
// Wine as a file call that never started, and every call queued behind it waiting forever).
void startDetachedThread(std::function<void()> body);

} // namespace dirpad::platform
