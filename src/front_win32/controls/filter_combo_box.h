// The filter box: a drop-down list of the filter's entries (the navigator's FilterList), which
// hands the chosen mask to the file list.
#pragma once

#include "base/code_page.h"
#include "controls/control_window.h"
#include "navigator/filter.h"

#include <optional>
#include <string>
#include <vector>

namespace dirpad::front_win32 {

class FileListBox;

class FilterComboBox final : public ControlWindow {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        // The place of the box without its list.
        shell_core::Bounds bounds;
        int id = 0;
        // The filter's text: descriptions and masks, separated by "|".
        std::string filter;
    };

    void create(const CreateArgs& args);
    void setFileList(FileListBox* fileList) { m_fileList = fileList; }
    void shown();
    [[nodiscard]] const std::vector<navigator::FilterEntry>& entries() const
    {
        return m_list.entries();
    }

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCommand(int code) override;
    void passMask();

    std::string m_filter;
    navigator::FilterList m_list {CodePage::current()};
    FileListBox* m_fileList = nullptr;
};

} // namespace dirpad::front_win32
