// Mounts made by a test go into a mount namespace of the test process's own, so that nothing else
// on the machine sees them and they vanish with the test. The namespace is made at the first call,
// which must come before any thread starts: a new mount namespace needs a single-threaded process.
#pragma once

#include <sched.h>
#include <sys/mount.h>

namespace dirpad::testing {

// Whether the process has a private mount namespace (needs root, or a kernel that allows it).
inline bool usePrivateMounts()
{
    static const bool done = ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

} // namespace dirpad::testing
