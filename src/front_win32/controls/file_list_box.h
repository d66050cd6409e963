// The file list: a list box drawn by the program over the navigator's FileList, with no texts of
// its own, which answers a row's text from the list.
#pragma once

#include "controls/control_window.h"
#include "navigator/file_list.h"

#include <functional>
#include <optional>
#include <string>

namespace dirpad::front_win32 {

class FileListBox final : public ControlWindow, private navigator::FileListObserver {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        shell_core::Bounds bounds;
        int id = 0;
        int rowHeight = 0;
    };

    FileListBox();
    void create(const CreateArgs& args);
    // The window is shown: the list fills itself for the first time.
    void shown() { m_list.windowCreated(); }
    [[nodiscard]] const navigator::FileList& list() const { return m_list; }
    [[nodiscard]] std::string selectedFilePath() const { return m_list.selectedFilePath(); }
    void changeDirectory(const std::string& directory) { m_list.changeDirectory(directory); }
    void setMask(const std::string& mask) { m_list.setMask(mask); }
    void selectRow(std::optional<std::size_t> row);

    std::optional<LRESULT> onReflected(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::function<void()> onDoubleClick;

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void draw(const DRAWITEMSTRUCT& item) const;
    void entriesChanged() override;
    void busyStarted() override;
    void busyEnded() override;

    navigator::FileList m_list;
    int m_rowHeight = 0;
    HCURSOR m_savedCursor = nullptr;
};

} // namespace dirpad::front_win32
