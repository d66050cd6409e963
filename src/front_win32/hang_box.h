// The box that asks whether to wait on for a file whose volume does not answer: a modal
// message box over the window, its Retry and Cancel buttons captioned as the question says, and
// a timer that closes it when the call ends meanwhile. The window goes on painting while it is up.
#pragma once

#include "editor/file_deadline.h"

#include <windows.h>

namespace dirpad::front_win32 {

class HangBox : public editor::HangBox {
public:
    // `owner`: a window of the form, whose top-level window owns the box.
    void setOwner(HWND owner) { m_owner = owner; }
    editor::HangAnswer ask(
        const editor::HangQuestion& question, const std::function<bool()>& ended) override;

private:
    HWND m_owner = nullptr;
};

} // namespace dirpad::front_win32
