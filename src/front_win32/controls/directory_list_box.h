// The directory list: a list box drawn with the folder pictures and indents over the navigator's
// DirectoryList, which passes the directory it enters to the file list.
#pragma once

#include "controls/owner_drawn_list.h"
#include "navigator/directory_list.h"
#include "navigator/drive_box.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dirpad::front_win32 {

class FileListBox;

class DirectoryListBox final : public OwnerDrawnList,
                               public navigator::DriveBoxDirectories,
                               private navigator::DirectoryFollower,
                               private navigator::ListBoxView {
public:
    DirectoryListBox();
    void create(const CreateArgs& args);
    void setFileList(FileListBox* fileList) { m_fileList = fileList; }
    void setDrives(navigator::Drives* drives) override { m_list.setDrives(drives); }
    void shown();
    [[nodiscard]] const navigator::DirectoryList& list() const { return m_list; }
    [[nodiscard]] const std::string& directory() const override { return m_list.directory(); }
    void openSelectedEntry();
    void switchDrive(const std::optional<std::string>& drive) override;

    // A click or a key chose an entry.
    std::function<void()> onClick;

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void draw(const DRAWITEMSTRUCT& item) const override;
    void changeDirectory(const std::string& directory) override;
    void showEntries();
    void showSelected(std::size_t row) override { showSelectedRow(row); }
    void clicked() override;
    void opened() override { openSelectedEntry(); }

    navigator::DirectoryList m_list;
    navigator::DirectoryListControl m_control {m_list, *this};
    FileListBox* m_fileList = nullptr;
    std::uint64_t m_shownGeneration = 0;
};

} // namespace dirpad::front_win32
