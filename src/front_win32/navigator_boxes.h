// The four controls of the navigator as Win32 controls over the navigator's cores: the drive box
// (a drop-down list drawn with the drive pictures), the directory list and the file list (list
// boxes drawn by the program) and the filter box. Each passes its changes to the control it is
// linked to, as the cores say.
#pragma once

#include "base/code_page.h"
#include "front_win32/control_window.h"
#include "navigator/directory_list.h"
#include "navigator/drive_list.h"
#include "navigator/file_list.h"
#include "navigator/filter.h"
#include "navigator/type_ahead.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dirpad::front_win32 {

class FileListBox final : public ControlWindow, private navigator::FileListObserver {
public:
    FileListBox();
    void create(HWND parent, const shell_core::Bounds& bounds, int id, int itemHeight);
    // The window is shown: the list fills itself for the first time.
    void shown() { m_list.windowCreated(); }
    [[nodiscard]] const navigator::FileList& list() const { return m_list; }
    [[nodiscard]] std::string selectedFilePath() const { return m_list.selectedFilePath(); }
    void changeDirectory(const std::string& directory) { m_list.changeDirectory(directory); }
    void setMask(const std::string& mask) { m_list.setMask(mask); }
    void selectRow(std::optional<std::size_t> row);

    void onCommand(int code);
    void draw(const DRAWITEMSTRUCT& item) const;
    std::function<void()> onDoubleClick;

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void entriesChanged() override;
    void busyStarted() override;
    void busyEnded() override;

    navigator::FileList m_list;
    HCURSOR m_savedCursor = nullptr;
};

class DirectoryListBox final : public ControlWindow, private navigator::DirectoryFollower {
public:
    DirectoryListBox();
    void create(HWND parent, const shell_core::Bounds& bounds, int id, int itemHeight);
    void setFileList(FileListBox* fileList) { m_fileList = fileList; }
    void setDrives(navigator::Drives* drives) { m_list.setDrives(drives); }
    void shown();
    [[nodiscard]] const navigator::DirectoryList& list() const { return m_list; }
    [[nodiscard]] const std::string& directory() const { return m_list.directory(); }
    void openSelectedEntry();
    void switchDrive(const std::optional<std::string>& drive);

    void draw(const DRAWITEMSTRUCT& item) const;
    // A click or a key chose an entry.
    std::function<void()> onClick;

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void changeDirectory(const std::string& directory) override;
    void showEntries();
    void userSelects(std::size_t row);
    bool moveByKey(WPARAM key);

    navigator::DirectoryList m_list;
    FileListBox* m_fileList = nullptr;
    std::uint64_t m_shownGeneration = 0;
};

class DriveComboBox final : public ControlWindow {
public:
    DriveComboBox();
    ~DriveComboBox() override;
    void create(
        HWND parent, const shell_core::Bounds& bounds, int id, int visibleRows, int rowHeight);
    void setDirList(DirectoryListBox* dirList);
    void shown();
    [[nodiscard]] const navigator::DriveList& list() const { return m_model; }

    void onCommand(int code);
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    class DirListLink;
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void chooseDrive(const std::optional<std::string>& drive);
    void chooseIndex(int index);
    void showSelection();
    [[nodiscard]] std::string driveDirectory(const std::string& drive);
    [[nodiscard]] std::string driveOfPath(const std::string& path) const;

    navigator::DriveList m_model;
    std::unique_ptr<DirListLink> m_link;
    DirectoryListBox* m_dirList = nullptr;
    std::string m_startDirectory;
    bool m_showing = false;
};

class FilterComboBox final : public ControlWindow {
public:
    void create(HWND parent, const shell_core::Bounds& bounds, int id, const std::string& filter);
    void setFileList(FileListBox* fileList) { m_fileList = fileList; }
    void shown();
    [[nodiscard]] const std::vector<navigator::FilterEntry>& entries() const
    {
        return m_list.entries();
    }
    void onCommand(int code);

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void passMask();

    std::string m_filter;
    navigator::FilterList m_list {CodePage::current()};
    FileListBox* m_fileList = nullptr;
};

// The bytes of a typed character (WM_CHAR of a wide window) in the code page; empty when the
// code page cannot hold it, none for a control character.
[[nodiscard]] std::optional<std::string> typedCharBytes(WPARAM character);

} // namespace dirpad::front_win32
