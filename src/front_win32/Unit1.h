// TForm1 on Windows: dirpad's one window built from the form's description (places, captions,
// tab order, links), its controls over the navigator and editor cores, its popup menu and the six
// handlers. The scrolling and the layout for each screen are the form base's (shell/form.h).
#pragma once

#include "controls/button.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "shell/form.h"

#include <array>
#include <string>
#include <vector>
#include <windows.h>

class TForm1 : public dirpad::front_win32::TForm {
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
    dirpad::front_win32::Label Label1;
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

    // The menu items' command ids.
    static constexpr UINT kN1 = 1001;
    static constexpr UINT kN2 = 1002;

private:
    std::optional<LRESULT> onMenuCommand(UINT id) override;
    std::optional<LRESULT> onContextMenu(HWND where, LPARAM at) override;
    std::optional<LRESULT> onDefaultButton() override;
    [[nodiscard]] std::span<dirpad::front_win32::ControlWindow* const> notified() const override
    {
        return m_notified;
    }
    dirpad::front_win32::ControlWindow& createControl(
        const dirpad::shell_core::ControlDescription& control, int id);
    void linkControls(const std::vector<dirpad::front_win32::ControlWindow*>& controls);
    void wireEvents();
    void createPopupMenu();
    void setTabOrder();

    // The controls that hear back of their own notifications.
    std::array<dirpad::front_win32::ControlWindow*, 7> m_notified {&DriveComboBox1,
        &DirectoryListBox1, &FileListBox1, &FilterComboBox1, &Memo1, &Button1, &Button2};
    std::vector<std::string> m_menuCaptions;
};
