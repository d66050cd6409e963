// TForm1 on Windows: dirpad's one window built from the form's description (places, captions,
// tab order, links), its controls over the navigator and editor cores, its popup menu, its
// scroll bars, and the six handlers.
#pragma once

#include "controls/memo.h"
#include "controls/navigator_boxes.h"
#include "shell_core/form_description.h"

#include <string>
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

class TForm1 : private dirpad::front_win32::FormFont {
public:
    TForm1();
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    [[nodiscard]] HWND handle() const { return m_handle; }
    // Shows the window as the launch asks, fills the lists and gives the focus to the first
    // control in tab order.
    void show();

    dirpad::front_win32::DriveComboBox DriveComboBox1;
    dirpad::front_win32::DirectoryListBox DirectoryListBox1;
    dirpad::front_win32::FileListBox FileListBox1;
    dirpad::front_win32::FilterComboBox FilterComboBox1;
    dirpad::front_win32::Memo Memo1;
    HWND Label1 = nullptr;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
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
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createPopupMenu();
    void setTabOrder();
    void onCommand(int id, int code);
    void onContextMenu(HWND where, LPARAM at);
    void onDrawItem(const DRAWITEMSTRUCT& item);
    void onMeasureItem(MEASUREITEMSTRUCT& item);
    [[nodiscard]] int rowHeight(const dirpad::shell_core::ControlDescription& control) const;
    void updateScrollRange();
    void scrollForm(int bar, int request);
    // The window moved to a screen of `dpi` pixels per inch: the font for it, the layout from
    // the "0" measured in that font, and the window at the place that Windows suggests.
    void onDpiChanged(int dpi, const RECT& suggested);
    void close();

    const dirpad::shell_core::FormDescription& m_description;
    HWND m_handle = nullptr;
    std::vector<dirpad::shell_core::Bounds> m_layout;
    std::vector<HWND> m_controls; // in the description's order
    std::vector<std::string> m_menuCaptions;
    POINT m_scroll {0, 0};
    // The control that had the focus when the window was last deactivated.
    HWND m_lastFocus = nullptr;
};
