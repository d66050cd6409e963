#include "controls/button.h"

namespace dirpad::front_win32 {

// The button keeps the system's own procedure: it only hears of its clicks from the form.
void Button::create(const CreateArgs& args)
{
    m_id = args.id;
    const shell_core::Bounds& bounds = args.bounds;
    m_handle = CreateWindowExA(0, "BUTTON", args.caption.c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, bounds.left, bounds.top, bounds.width,
        bounds.height, args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
        GetModuleHandleA(nullptr), nullptr);
}

std::optional<LRESULT> Button::onReflected(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return std::nullopt;
    if (HIWORD(wParam) == BN_CLICKED && onClick)
        onClick();
    return 0;
}

} // namespace dirpad::front_win32
