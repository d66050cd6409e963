// A temporary directory made with mkdtemp and removed with everything in it; the process's working
// directory comes back to where it was.
#pragma once

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

// Makes a fresh directory under /tmp, remembers the working directory of that moment, and on
// destruction goes back there before deleting the tree. Check valid() before touch() or enter(),
// since a failed mkdtemp leaves the path empty.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/dirpad-ui-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            m_oldCwd = cwd;
    }
    ~TempDir()
    {
        if (!m_oldCwd.empty() && ::chdir(m_oldCwd.c_str()) != 0)
            std::abort();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] bool valid() const { return !m_path.empty(); }
    bool touch(const std::string& name, mode_t mode = 0644) const
    {
        // Without O_TRUNC an existing file keeps its contents.
        const int fd = ::open((m_path + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    bool enter() const { return ::chdir(m_path.c_str()) == 0; }

private:
    std::string m_path;
    std::string m_oldCwd;
};
