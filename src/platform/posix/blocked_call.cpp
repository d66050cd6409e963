#include "platform/blocked_call.h"

#include <thread>
#include <utility>

namespace dirpad::platform {

BlockedCall::~BlockedCall() = default;

void BlockedCall::enter() { }

void BlockedCall::leave() { }

// A request that a FUSE file system never answers ends only when the process gets a fatal
// signal or the file system is unmounted; nothing short of that reaches it from here.
void BlockedCall::cancel() { }

void startDetachedThread(std::function<void()> body)
{
    std::thread(std::move(body)).detach();
}

} // namespace dirpad::platform
