// A list that the program draws row by row (a list box or a drop-down list with owner-drawn rows
// of one height): it answers the height it was made with and draws each row it is asked for.
#pragma once

#include "controls/control_window.h"
#include "navigator/list_box.h"

#include <optional>

namespace dirpad::front_win32 {

class OwnerDrawnList : public ControlWindow {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        shell_core::Bounds bounds;
        int id = 0;
        int rowHeight = 0;
    };

    std::optional<LRESULT> onReflected(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Makes the list box: rows of the height given, drawn here, a vertical scroll bar, and the
    // notifications of clicks; `rowStyle` says how the rows keep their data (LBS_HASSTRINGS,
    // LBS_NODATA).
    void createList(const CreateArgs& args, DWORD rowStyle);
    virtual void draw(const DRAWITEMSTRUCT& item) const = 0;

    // Hands the list's mouse and key messages to the list's behaviour, in place of the list box's
    // own handling; none for a message left to the list box (the right button, Tab, Alt keys).
    std::optional<LRESULT> sendToControl(
        navigator::ListControl& control, UINT message, WPARAM wParam, LPARAM lParam);
    // Shows `row` as the selected row, scrolled into view; none for no selection.
    void showSelectedRow(std::optional<std::size_t> row);

    // The rows' height the list is made with, which WM_MEASUREITEM answers during its creation;
    // set before the window is made. The height of the moment is the list's own
    // (LB_GETITEMHEIGHT), which the form sets anew.
    int m_createdRowHeight = 0;

private:
    [[nodiscard]] int rowHeightShown() const;
    [[nodiscard]] navigator::ListPress pressAt(WPARAM wParam, LPARAM lParam) const;
    [[nodiscard]] std::optional<LRESULT> sendKey(navigator::ListControl& control, WPARAM key);
};

} // namespace dirpad::front_win32
