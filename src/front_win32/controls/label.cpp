/*
 * Makes a static control and fits its window to the text it shows. create stores the window's
 * handle, and setCaption and caption both work through that handle, so create has to come first.
 * The text itself is kept by the window alone and is read back from there.
 */
#include "controls/label.h"

#include <algorithm>

namespace dirpad::front_win32 {

// The label keeps the system's own procedure. SS_NOPREFIX is left off: an "&" marks the next
// character as the mnemonic.
void Label::create(const CreateArgs& args)
{
    m_id = args.id;
    const shell_core::Bounds& bounds = args.bounds;
    m_handle = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, bounds.left,
        bounds.top, bounds.width, bounds.height, args.parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), GetModuleHandleA(nullptr), nullptr);
}

void Label::setCaption(const std::string& caption, HFONT font, int minHeight)
{
    SetWindowTextA(m_handle, caption.c_str());
    HDC dc = GetDC(m_handle);
    // A fresh device context holds the system's default font, so the width would come out wrong
    // without this. The old font goes back in before the context is released.
    HGDIOBJ old = SelectObject(dc, font);
    RECT size {0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. The prefix rule stays on, as in the control, so
    // the "&" of "&Files" adds no width.
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &size,
        DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(m_handle, dc);
    // With a text 16 high and minHeight 13 the label becomes 16 high; an empty caption still gets
    // 13.
    SetWindowPos(m_handle, nullptr, 0, 0, size.right, std::max<LONG>(size.bottom, minHeight),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_handle, nullptr, TRUE);
}

std::string Label::caption() const
{
    // The extra place is for the closing null that GetWindowTextA writes. The reported length may
    // exceed the real one, so the string is cut to the count actually copied, 0 for an empty
    // caption.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(m_handle)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(m_handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace dirpad::front_win32
