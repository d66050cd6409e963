// A list that the program draws row by row (a list box or a drop-down list with owner-drawn rows
// of one height): it answers the height it was made with and draws each row it is asked for.
#pragma once

#include "controls/control_window.h"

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

    int m_rowHeight = 0;
};

} // namespace dirpad::front_win32
