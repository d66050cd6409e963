// The file list: a list box drawn by the program over the navigator's FileList, with no texts of
// its own, which answers a row's text from the list.
#pragma once

#include "controls/owner_drawn_list.h"
#include "navigator/file_list.h"

#include <functional>
#include <optional>
#include <string>

namespace dirpad::front_win32 {

class FileListBox final : public OwnerDrawnList,
                          private navigator::FileListObserver,
                          private navigator::ListBoxView {
public:
    FileListBox();
    void create(const CreateArgs& args);
    // The window is shown: the list fills itself for the first time.
    void shown() { m_list.windowCreated(); }
    [[nodiscard]] const navigator::FileList& list() const { return m_list; }
    [[nodiscard]] std::string selectedFilePath() const { return m_list.selectedFilePath(); }
    void changeDirectory(const std::string& directory) { m_list.changeDirectory(directory); }
    void setMask(const std::string& mask) { m_list.setMask(mask); }

    std::function<void()> onDoubleClick;

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCommand(int code) override;
    void draw(const DRAWITEMSTRUCT& item) const override;
    void entriesChanged() override;
    void busyStarted() override;
    void busyEnded() override;
    void showSelected(std::size_t row) override { showSelectedRow(row); }
    void clicked() override { }
    void opened() override;

    navigator::FileList m_list;
    navigator::FileListControl m_control {m_list, *this};
    HCURSOR m_savedCursor = nullptr;
};

} // namespace dirpad::front_win32
