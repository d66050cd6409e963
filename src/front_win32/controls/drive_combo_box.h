// The drive box: a drop-down list drawn with the drive pictures over the navigator's DriveList,
// linked both ways with the directory list.
#pragma once

#include "controls/owner_drawn_list.h"
#include "navigator/drive_list.h"

#include <memory>
#include <optional>
#include <string>

namespace dirpad::front_win32 {

class DirectoryListBox;

class DriveComboBox final : public OwnerDrawnList {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        // The place of the box without its list.
        shell_core::Bounds bounds;
        int id = 0;
        // The list that drops down shows this many rows.
        int visibleRows = 8;
        int rowHeight = 0;
    };

    DriveComboBox();
    ~DriveComboBox() override;
    void create(const CreateArgs& args);
    void setDirList(DirectoryListBox* dirList);
    void shown();
    [[nodiscard]] const navigator::DriveList& list() const { return m_model; }

private:
    class DirListLink;
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCommand(int code) override;
    void draw(const DRAWITEMSTRUCT& item) const override;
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

} // namespace dirpad::front_win32
