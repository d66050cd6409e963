// An open file descriptor that closes itself.
#pragma once

#include <unistd.h>
#include <utility>

namespace dirpad::platform {

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    // Leaves -1 in the source, so its destructor closes nothing and the descriptor has one owner.
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The old descriptor is not closed here but passes to `other`, to be closed with it.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Ownership stays here: the caller must not close it.
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace dirpad::platform
