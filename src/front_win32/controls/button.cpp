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

void Button::onCommand(int code)
{
    if (code == BN_CLICKED && onClick)
        onClick();
}

} // namespace dirpad::front_win32
