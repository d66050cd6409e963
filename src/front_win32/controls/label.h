// A one-line caption: a standard static control on which "&" marks the next character as the
// mnemonic ("&&" draws one "&"); it takes the size of its caption, keeping its top-left corner.
#pragma once

#include "controls/control_window.h"

#include <string>

namespace dirpad::front_win32 {

class Label final : public ControlWindow {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        shell_core::Bounds bounds;
        int id = 0;
    };

    void create(const CreateArgs& args);
    // The caption, in the code page, measured in `font` on one line; the label is never lower
    // than `minHeight`, the height of the form's text.
    void setCaption(const std::string& caption, HFONT font, int minHeight);
    [[nodiscard]] std::string caption() const;
};

} // namespace dirpad::front_win32
