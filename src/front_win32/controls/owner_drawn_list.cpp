#include "controls/owner_drawn_list.h"

#include "controls/navigator_rows.h"

#include <algorithm>
#include <windowsx.h>

namespace dirpad::front_win32 {

void OwnerDrawnList::createList(const CreateArgs& args, DWORD rowStyle)
{
    m_createdRowHeight = args.rowHeight;
    createStandard(args.parent, "LISTBOX", "",
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | rowStyle,
        WS_EX_CLIENTEDGE, args.bounds, args.id);
    SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, args.rowHeight);
}

std::optional<LRESULT> OwnerDrawnList::onReflected(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight
            = static_cast<UINT>(m_createdRowHeight);
        return TRUE;
    default:
        return ControlWindow::onReflected(message, wParam, lParam);
    }
}

namespace {

navigator::ListModifiers heldModifiers()
{
    return {.shift = keyDown(VK_SHIFT), .control = keyDown(VK_CONTROL), .alt = keyDown(VK_MENU)};
}

std::optional<navigator::ListActionKey> actionKey(WPARAM key)
{
    switch (key) {
    case VK_RETURN:
        return navigator::ListActionKey::Return;
    case VK_ESCAPE:
        return navigator::ListActionKey::Escape;
    case VK_BACK:
        return navigator::ListActionKey::Backspace;
    default:
        return std::nullopt;
    }
}

} // namespace

void OwnerDrawnList::showSelectedRow(std::optional<std::size_t> row)
{
    SendMessageA(m_handle, LB_SETCURSEL, row ? static_cast<WPARAM>(*row) : WPARAM(-1), 0);
}

int OwnerDrawnList::rowHeightShown() const
{
    // The form sets the rows' height anew when it moves to a screen of another resolution.
    return static_cast<int>(SendMessageA(m_handle, LB_GETITEMHEIGHT, 0, 0));
}

navigator::ListPress OwnerDrawnList::pressAt(WPARAM wParam, LPARAM lParam) const
{
    const auto top = SendMessageA(m_handle, LB_GETTOPINDEX, 0, 0);
    const auto count = SendMessageA(m_handle, LB_GETCOUNT, 0, 0);
    navigator::ListPress press;
    press.row = navigator::rowAt(GET_Y_LPARAM(lParam),
        static_cast<std::size_t>(std::max<LRESULT>(top, 0)), rowHeightShown(),
        static_cast<std::size_t>(std::max<LRESULT>(count, 0)));
    press.modifiers = {.shift = (wParam & MK_SHIFT) != 0,
        .control = (wParam & MK_CONTROL) != 0,
        .alt = keyDown(VK_MENU)};
    return press;
}

std::optional<LRESULT> OwnerDrawnList::sendKey(navigator::ListControl& control, WPARAM key)
{
    navigator::KeyTaken taken = navigator::KeyTaken::No;
    if (const auto moving = listKey(key)) {
        RECT client {};
        GetClientRect(m_handle, &client);
        taken = control.key(*moving, heldModifiers(),
            navigator::rowsShown(client.bottom - client.top, rowHeightShown()));
    } else if (const auto action = actionKey(key)) {
        taken = control.actionKey(*action, heldModifiers(), keyClockMs());
    }
    return taken == navigator::KeyTaken::Yes ? std::optional<LRESULT>(0) : std::nullopt;
}

std::optional<LRESULT> OwnerDrawnList::sendToControl(
    navigator::ListControl& control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Return is the list's (it opens the selected entry), not the dialog's default button.
        return callDefault(message, wParam, lParam) | (wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    case WM_LBUTTONDOWN:
        SetFocus(m_handle);
        control.press(pressAt(wParam, lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        control.doublePress(pressAt(wParam, lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return 0;
    case WM_KEYDOWN:
        return sendKey(control, wParam);
    case WM_CHAR:
        if (const auto typed = typedCharBytes(wParam)) {
            control.type(*typed, keyClockMs());
            return 0;
        }
        // The characters of the keys taken above.
        if (wParam == '\r' || wParam == '\b' || wParam == 0x1B)
            return 0;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace dirpad::front_win32
