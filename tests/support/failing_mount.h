// The failing file system of failing_fs.cpp, mounted for a test in a mount namespace of the
// test's own and served by a child process until the test ends. Needs root and /dev/fuse;
// whyNot() tells why it could not be mounted.
#pragma once

#include "support/private_mounts.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dirpad::testing {

class FailingMount {
public:
    FailingMount()
    {
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_whyNot = "mounting a FUSE file system needs root and /dev/fuse";
            return;
        }
        if (!usePrivateMounts() || !m_dir.valid()) {
            m_whyNot = "no private mount namespace";
            return;
        }
        m_server = ::fork();
        if (m_server == 0) {
            ::execl(DIRPAD_FAILING_FS, DIRPAD_FAILING_FS, m_dir.path().c_str(), nullptr);
            ::_exit(127);
        }
        struct stat st { };
        for (int i = 0; i < 500; ++i) {
            if (::stat(path("good").c_str(), &st) == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_whyNot = "the failing file system did not come up";
    }
    ~FailingMount()
    {
        ::umount2(m_dir.path().c_str(), MNT_DETACH);
        if (m_server > 0) {
            ::kill(m_server, SIGKILL);
            ::waitpid(m_server, nullptr, 0);
        }
    }
    FailingMount(const FailingMount&) = delete;
    FailingMount& operator=(const FailingMount&) = delete;

    [[nodiscard]] const std::string& whyNot() const { return m_whyNot; }
    [[nodiscard]] const std::string& directory() const { return m_dir.path(); }
    // "good" or "failing" on the mount.
    [[nodiscard]] std::string path(const std::string& name) const { return m_dir.path(name); }

private:
    TempDir m_dir {"failing-fs"};
    pid_t m_server = -1;
    std::string m_whyNot;
};

} // namespace dirpad::testing
