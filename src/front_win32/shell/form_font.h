// The form's font: the designed family at the designed height, scaled to the screen's resolution.
#pragma once

#include "shell_core/form_description.h"

#include <vector>
#include <windows.h>

namespace dirpad::front_win32 {

// The form's font, made before any control: the designed family at the designed height scaled
// to the screen's resolution, and the height of "0" measured in it.
struct FormFont {
    explicit FormFont(const shell_core::FormDescription& description);
    ~FormFont();
    FormFont(const FormFont&) = delete;
    FormFont& operator=(const FormFont&) = delete;
    // Makes the font for a screen of `dpi` pixels per inch and measures "0" in it. The fonts made
    // before stay until the end: a control may still hold one, and the memo measures and draws
    // its text in the first.
    void scaleTo(int dpi);
    HFONT font = nullptr;
    int measuredHeight = 13;

private:
    const shell_core::FormDescription& m_fontDescription;
    std::vector<HFONT> m_fonts;
};

} // namespace dirpad::front_win32
