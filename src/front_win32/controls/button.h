// A push button: a standard button that runs `onClick` when it is pressed, by the mouse, by Space
// while it has the focus, or by Enter as the form's default button.
#pragma once

#include "controls/control_window.h"

#include <functional>
#include <string>

namespace dirpad::front_win32 {

class Button final : public ControlWindow {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        shell_core::Bounds bounds;
        int id = 0;
        // In the code page; an "&" marks the next character as the mnemonic.
        std::string caption;
    };

    void create(const CreateArgs& args);
    std::function<void()> onClick;

private:
    void onCommand(int code) override;
};

} // namespace dirpad::front_win32
