// The drive box: a drop-down list drawn with the drive pictures over the navigator's DriveBox,
// which links it both ways with the directory list.
#pragma once

#include "base/code_page.h"
#include "controls/directory_list_box.h"
#include "controls/owner_drawn_list.h"
#include "navigator/drive_box.h"
#include "navigator/drive_list.h"

#include <optional>
#include <string>

namespace dirpad::front_win32 {

class DriveComboBox final : public OwnerDrawnList, private navigator::DriveBoxView {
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
    void create(const CreateArgs& args);
    void setDirList(DirectoryListBox* dirList) { m_box.setDirectories(dirList); }
    void shown() { m_box.shown(CodePage::current()); }
    [[nodiscard]] const navigator::DriveList& list() const { return m_box.list(); }

private:
    bool onKeyDown(WPARAM key) override;
    bool onChar(WPARAM unit) override;
    void onCommand(int code) override;
    void draw(const DRAWITEMSTRUCT& item) const override;
    void showEntries(const std::vector<navigator::DriveEntry>& entries) override;
    void showSelected(std::optional<std::size_t> row) override;

    navigator::DriveBox m_box;
    int m_visibleRows = 8;
    bool m_showing = false;
};

} // namespace dirpad::front_win32
