// A network share whose server never answers: a FUSE mount of type fuse.sshfs whose device
// descriptor is held open and never read. Every access at or below its mount point blocks until
// the descriptor is closed; from then on such accesses fail with ENOTCONN, as for a share whose
// server has hung up.
//
// A test that must not touch the share runs under a Watch: should the deadline pass, the watch
// releases the share, so the blocked call returns and the test can fail instead of hanging.
// Mounting needs root, in a mount namespace of the test's own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace dirpad::testing {

class HungShare {
public:
    // Mounts the share on the existing directory `dir`. whyNot() tells when that failed.
    explicit HungShare(std::string dir)
        : m_dir(std::move(dir))
    {
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            m_whyNot = "no /dev/fuse here";
            return;
        }
        const std::string options
            = "fd=" + std::to_string(m_fd) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("hung.host:/share", m_dir.c_str(), "fuse.sshfs", MS_NOSUID | MS_NODEV,
                options.c_str())
            != 0) {
            m_whyNot = "the FUSE mount failed";
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~HungShare()
    {
        release();
        if (m_whyNot.empty())
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    HungShare(const HungShare&) = delete;
    HungShare& operator=(const HungShare&) = delete;

    [[nodiscard]] const std::string& whyNot() const { return m_whyNot; }
    [[nodiscard]] const std::string& dir() const { return m_dir; }
    // Whether a watch had to release the share: something waited on it past the deadline.
    [[nodiscard]] bool released() const
    {
        std::lock_guard lock(m_mutex);
        return m_releasedByWatch;
    }

    class Watch {
    public:
        Watch(HungShare& share, std::chrono::seconds deadline)
            : m_share(share)
            , m_thread([this, deadline] { run(deadline); })
        {
        }
        ~Watch()
        {
            {
                std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        void run(std::chrono::seconds deadline)
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, deadline, [this] { return m_done; }))
                m_share.release(true);
        }

        HungShare& m_share;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_done = false;
        std::thread m_thread;
    };

private:
    void release(bool byWatch = false)
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
            m_releasedByWatch = byWatch;
        }
    }

    std::string m_dir;
    std::string m_whyNot;
    int m_fd = -1;
    mutable std::mutex m_mutex;
    bool m_releasedByWatch = false;
};

} // namespace dirpad::testing
