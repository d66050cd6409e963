// TForm1: dirpad's one window. The form description (places, captions, links, wiring) and the six
// handlers.
#pragma once

#include "shell/form.h"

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

    // wireEvents runs these six through callHandler, and none uses Sender. Despite its name,
    // FileListBox1Change runs on a double click; it loads the text before setting the label, so a
    // load that throws leaves the old caption.
    void DirectoryListBox1Change(QObject* Sender);
    void FileListBox1Change(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void N1Click(QObject* Sender);
    void N2Click(QObject* Sender);

private:
    // Must run before wireEvents, which connects to the controls made here; it calls setUpMemo
    // itself.
    void createControls();
    void setUpMemo();
    void createPopupMenu();
    void wireEvents();
};
