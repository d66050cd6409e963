// A real temporary folder for the Windows tests: made under the system's folder for temporary
// files, removed with everything in it (read-only, hidden and system entries included), and the
// working directory brought back to where it was.
#pragma once

#include <string>
#include <windows.h>

namespace dirpad::testing {

class TempFolder {
public:
    TempFolder()
    {
        char folder[MAX_PATH + 1] = {};
        char name[MAX_PATH + 1] = {};
        if (GetTempPathA(sizeof folder, folder) == 0
            || GetTempFileNameA(folder, "dpd", 0, name) == 0)
            return;
        // GetTempFileName makes a file of the unique name; the folder takes its place.
        DeleteFileA(name);
        if (CreateDirectoryA(name, nullptr))
            m_path = name;
        char cwd[MAX_PATH + 1] = {};
        if (GetCurrentDirectoryA(sizeof cwd, cwd))
            m_oldCwd = cwd;
    }
    ~TempFolder()
    {
        if (!m_oldCwd.empty())
            SetCurrentDirectoryA(m_oldCwd.c_str());
        if (!m_path.empty())
            removeTree(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] bool valid() const { return !m_path.empty(); }
    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string path(const std::string& name) const { return m_path + "\\" + name; }

    // Makes a file with `bytes` and `attributes`; false when that fails.
    bool write(const std::string& name, const std::string& bytes,
        DWORD attributes = FILE_ATTRIBUTE_NORMAL) const
    {
        HANDLE file = CreateFileA(
            path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = bytes.empty()
            || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                && written == bytes.size());
        CloseHandle(file);
        return ok;
    }
    // The whole content of a file, or "<missing>".
    [[nodiscard]] std::string read(const std::string& name) const
    {
        HANDLE file = CreateFileA(path(name).c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(file);
        return bytes;
    }
    bool makeFolder(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const
    {
        return CreateDirectoryA(path(name).c_str(), nullptr)
            && (attributes == FILE_ATTRIBUTE_NORMAL
                || SetFileAttributesA(path(name).c_str(), attributes));
    }

private:
    static void removeTree(const std::string& folder)
    {
        WIN32_FIND_DATAA data {};
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = data.cFileName;
                if (name == "." || name == "..")
                    continue;
                const std::string entry = folder + "\\" + name;
                SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(entry);
                else
                    DeleteFileA(entry.c_str());
            } while (FindNextFileA(find, &data));
            FindClose(find);
        }
        SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryA(folder.c_str());
    }

    std::string m_path;
    std::string m_oldCwd;
};

} // namespace dirpad::testing
