// The filter box: a drop-down list of the filter's entries (the navigator's FilterBox), which
// hands the chosen mask to the file list.
#pragma once

#include "base/code_page.h"
#include "controls/control_window.h"
#include "navigator/filter.h"
#include "navigator/filter_box.h"

#include <optional>
#include <string>
#include <vector>

namespace dirpad::front_win32 {

class FileListBox;

class FilterComboBox final : public ControlWindow, private navigator::FilterBoxView {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        // The place of the box without its list.
        shell_core::Bounds bounds;
        int id = 0;
        // The filter's text: descriptions and masks, separated by "|".
        std::string filter;
    };

    FilterComboBox();
    void create(const CreateArgs& args);
    void setFileList(FileListBox* fileList) { m_fileList = fileList; }
    void shown() { m_box.shown(CodePage::current()); }
    [[nodiscard]] const std::vector<navigator::FilterEntry>& entries() const
    {
        return m_box.entries();
    }

private:
    bool onChar(WPARAM unit) override;
    void onCommand(int code) override;
    void showEntries(const std::vector<navigator::FilterEntry>& entries) override;
    void showChosen(std::optional<std::size_t> row) override;

    navigator::FilterBox m_box {*this};
    FileListBox* m_fileList = nullptr;
};

} // namespace dirpad::front_win32
