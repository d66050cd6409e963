// A real temporary directory for a test: made with mkdtemp, removed with everything in it (entries
// a test made unreadable or unwritable included), and the process's working directory brought back
// to where it was when the directory was made.
#pragma once

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dirpad::testing {

class TempDir {
public:
    // Makes <parent>/dirpad-<tag>-XXXXXX; valid() tells whether that worked.
    explicit TempDir(const std::string& tag = "test", const std::string& parent = "/tmp")
    {
        std::string pattern = parent + "/dirpad-" + tag + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            m_oldCwd = cwd;
    }
    ~TempDir()
    {
        if (!m_oldCwd.empty() && ::chdir(m_oldCwd.c_str()) != 0)
            std::abort();
        if (m_path.empty())
            return;
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(
                 m_path, fs::directory_options::skip_permission_denied, ignored)) {
            if (!entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] bool valid() const { return !m_path.empty(); }
    [[nodiscard]] const std::string& path() const { return m_path; }
    // The path of `name` inside the directory.
    [[nodiscard]] std::string path(const std::string& name) const { return m_path + "/" + name; }

    // Makes an empty file (a name inside the directory, subdirectories allowed).
    bool touch(const std::string& name, mode_t mode = 0644) const
    {
        const int fd = ::open(path(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    // Makes a directory with every directory above it inside this one.
    bool makeDirectory(const std::string& name) const
    {
        std::error_code error;
        std::filesystem::create_directories(path(name), error);
        return !error;
    }
    // Makes the directory (or `name` inside it) the process's working directory.
    bool enter(const std::string& name = {}) const
    {
        return ::chdir((name.empty() ? m_path : path(name)).c_str()) == 0;
    }

private:
    std::string m_path;
    std::string m_oldCwd;
};

} // namespace dirpad::testing
