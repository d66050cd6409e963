// TForm1 on Windows: dirpad's one window built from the form's description (places, captions,
// tab order, links), its controls over the navigator and editor cores, its popup menu, its
// scroll bars, and the six handlers.
#pragma once

#include "controls/button.h"
#include "controls/control_window.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/memo.h"
#include "shell/form_font.h"
#include "shell_core/form_description.h"

#include <array>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

class TForm1 : private dirpad::front_win32::FormFont, public dirpad::front_win32::ControlWindow {
public:
    TForm1();
    ~TForm1() override;

    // Shows the window as the launch asks, fills the lists and gives the focus to the first
    // control in tab order.
    void show();

    dirpad::front_win32::DriveComboBox DriveComboBox1;
    dirpad::front_win32::DirectoryListBox DirectoryListBox1;
    dirpad::front_win32::FileListBox FileListBox1;
    dirpad::front_win32::FilterComboBox FilterComboBox1;
    dirpad::front_win32::Memo Memo1;
    HWND Label1 = nullptr;
    dirpad::front_win32::Button Button1;
    dirpad::front_win32::Button Button2;
    HMENU PopupMenu1 = nullptr;

    void DirectoryListBox1Change(void* Sender);
    void FileListBox1Change(void* Sender);
    void Button1Click(void* Sender);
    void Button2Click(void* Sender);
    void N1Click(void* Sender);
    void N2Click(void* Sender);

    // The label's caption; the label takes the size of its text on one line.
    void setLabelCaption(const std::string& caption);
    // The menu's captions as they stand (mnemonics are added when it opens).
    [[nodiscard]] const std::vector<std::string>& menuCaptions() const { return m_menuCaptions; }
    // Gives the items their mnemonics and answers the menu, as opening it does.
    HMENU prepareMenu();
    // The window that a control of the description became.
    [[nodiscard]] HWND controlWindow(std::string_view name) const;
    // The text height measured in the form's font, from which the layout was scaled.
    [[nodiscard]] int measuredTextHeight() const { return measuredHeight; }

    // The menu items' command ids.
    static constexpr UINT kN1 = 1001;
    static constexpr UINT kN2 = 1002;

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void createControls();
    void createPopupMenu();
    void setTabOrder();
    void onMenuCommand(UINT id);
    void onContextMenu(HWND where, LPARAM at);
    [[nodiscard]] int rowHeight(const dirpad::shell_core::ControlDescription& control) const;
    void updateScrollRange();
    void scrollForm(int bar, int request);
    // The window moved to a screen of `dpi` pixels per inch: the font for it, the layout from
    // the "0" measured in that font, and the window at the place that Windows suggests.
    void onDpiChanged(int dpi, const RECT& suggested);
    void close();

    const dirpad::shell_core::FormDescription& m_description;
    // The controls that hear back of their own notifications.
    std::array<dirpad::front_win32::ControlWindow*, 7> m_notified {&DriveComboBox1,
        &DirectoryListBox1, &FileListBox1, &FilterComboBox1, &Memo1, &Button1, &Button2};
    std::vector<dirpad::shell_core::Bounds> m_layout;
    std::vector<HWND> m_controls; // in the description's order
    std::vector<std::string> m_menuCaptions;
    POINT m_scroll {0, 0};
    // The control that had the focus when the window was last deactivated.
    HWND m_lastFocus = nullptr;
};
