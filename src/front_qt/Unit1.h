// TForm1: dirpad's one window. The form description (places, captions, links, wiring) and the six
// handlers.
#pragma once

#include "shell/form.h"

#include <vector>

namespace dirpad::shell_core {
struct ControlDescription;
}

class TDriveComboBox;
class TDirectoryListBox;
class TFileListBox;
class TFilterComboBox;
class TMemo;
class TLabel;
class QPushButton;
class QMenu;
class QAction;

class TForm1 : public TForm {
    Q_OBJECT

public:
    // Controls are made first, in the description's order; linking, naming and wiring then
    // dereference the member pointers, so each must be set by that time.
    explicit TForm1(QWidget* parent = nullptr);

    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;
    TMemo* Memo1 = nullptr;
    TLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    void DirectoryListBox1Change(QObject* Sender);
    void FileListBox1Change(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void N1Click(QObject* Sender);
    void N2Click(QObject* Sender);

private:
    QWidget* createControl(const dirpad::shell_core::ControlDescription& control);
    // The name "Button1" sets Button1 and any other name sets Button2, so a third button would
    // overwrite that pointer.
    QPushButton* createButton(const dirpad::shell_core::ControlDescription& control);
    // `controls` must keep the description's order: a link whose `to` is 3 reaches the fourth
    // control made, cast unchecked to the type its source expects.
    void linkControls(const std::vector<QWidget*>& controls);
    void nameForScreenReaders();
    void orderTabs(const std::vector<QWidget*>& controls);
    void setUpMemo();
    // Menu items 0 and 1 become N1 and N2; `at` throws when the description has fewer.
    void createPopupMenu();
    void wireEvents();
};
