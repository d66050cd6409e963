#include "controls/owner_drawn_list.h"

namespace dirpad::front_win32 {

std::optional<LRESULT> OwnerDrawnList::onReflected(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(m_rowHeight);
        return TRUE;
    default:
        return ControlWindow::onReflected(message, wParam, lParam);
    }
}

} // namespace dirpad::front_win32
