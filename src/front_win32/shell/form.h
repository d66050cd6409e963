// TForm: a top-level window laid out by hand, as a form description gives it. The controls sit
// at their places scaled to the text height of the form's font; when the window is smaller than
// the controls reach, the form scrolls them together. A move to a screen of another resolution
// lays the form out again from the description. Closing the program's main form ends the
// program; minimizing it minimizes the program; the focus comes back to the control that had it.
#pragma once

#include "controls/control_window.h"
#include "shell/form_font.h"
#include "shell_core/form_description.h"

#include <string_view>
#include <vector>
#include <windows.h>

namespace dirpad::front_win32 {

class TForm : protected FormFont, public ControlWindow {
public:
    explicit TForm(const shell_core::FormDescription& description);
    ~TForm() override;

    // The window that a control of the description became.
    [[nodiscard]] HWND controlWindow(std::string_view name) const;
    // The text height measured in the form's font, from which the layout was scaled.
    [[nodiscard]] int measuredTextHeight() const { return measuredHeight; }

protected:
    // Makes the form's window, of the class "T" and the form's name, with its caption and font.
    void createWindow();
    // The controls as made, in the description's order; the label is a Label.
    void setControls(std::vector<ControlWindow*> controls);
    // The row height of a list or of the drive box in the form's text.
    [[nodiscard]] int rowHeight(const shell_core::ControlDescription& control) const;
    // The form's scroll ranges reach the right and bottom edges of its controls.
    void updateScrollRange();
    void close();

    std::optional<LRESULT> onSize() override;
    std::optional<LRESULT> onScroll(int bar, int request) override;
    // The window moved to a screen of `dpi` pixels per inch: the font for it, the layout from
    // the "0" measured in that font, and the window at the place that Windows suggests.
    std::optional<LRESULT> onDpiChanged(int dpi, const RECT& suggested) override;
    std::optional<LRESULT> onClose() override;
    std::optional<LRESULT> onActivate(WPARAM state) override;
    std::optional<LRESULT> onFocus() override;
    std::optional<LRESULT> onSysCommand(WPARAM command) override;
    std::optional<LRESULT> onQueryEndSession() override;
    std::optional<LRESULT> onEndSession(bool ending) override;

    const shell_core::FormDescription& m_description;
    // The places of the controls, in the description's order.
    std::vector<shell_core::Bounds> m_layout;

private:
    void scrollForm(int bar, int request);
    void placeControl(std::size_t index);
    void focusBack();

    std::vector<ControlWindow*> m_controls;
    POINT m_scroll {0, 0};
    // The control that had the focus when the window was last deactivated.
    HWND m_lastFocus = nullptr;
};

} // namespace dirpad::front_win32
