/*
 * Creates a list box with rows of one fixed height and answers the owner-draw messages reflected
 * back to it, leaving the picture of a row to draw.
 */
#include "controls/owner_drawn_list.h"

namespace dirpad::front_win32 {

void OwnerDrawnList::createList(const CreateArgs& args, DWORD rowStyle)
{
    // Stored before creation, because a list box of this style sends WM_MEASUREITEM while it is
    // being created.
    m_rowHeight = args.rowHeight;
    createStandard(args.parent, "LISTBOX", "",
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | rowStyle,
        WS_EX_CLIENTEDGE, args.bounds, args.id);
    SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, m_rowHeight);
}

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
