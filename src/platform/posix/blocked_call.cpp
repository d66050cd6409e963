#include "platform/blocked_call.h"

namespace dirpad::platform {

BlockedCall::~BlockedCall() = default;

void BlockedCall::enter() { }

void BlockedCall::leave() { }

// A request that a FUSE file system never answers ends only when the process gets a fatal
// signal or the file system is unmounted; nothing short of that reaches it from here.
void BlockedCall::cancel() { }

} // namespace dirpad::platform
