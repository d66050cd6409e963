/*
 * Builds the main window in code and ties its controls together: drive box to directory list, and
 * directory list and filter box to one file list. A click in the directory list opens the selected
 * entry; a double click in the file list loads that file into the memo and shows its path in the
 * label. Saving and closing can each be reached from a button and from a menu action. The handlers
 * hold no state of their own and ask the file list for the path each time.
 */
#include "Unit1.h"

#include "editor/memo.h"
#include "navigator/directory_list_box.h"
#include "navigator/drive_combo_box.h"
#include "navigator/file_list_box.h"
#include "navigator/filter_combo_box.h"
#include "shell/label.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// The controls are created with the form as parent, so Qt's parent ownership deletes them and no
// handler may do so. Positions are fixed and relative to the form, with no layout to move them on
// a resize.
TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("檔案目錄修改區"));
    setGeometry(192, 107, 544, 375);

    Label1 = new TLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(40, 272, 32, 13);
    Label1->setCaption("Label1");

    DriveComboBox1 = new TDriveComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    // The right-hand column starts at x 376 and is 145 wide, ending at 521 inside the form's 544.
    // This box ends at y 27 and the next begins at 32, so a change of height means shifting those
    // below.
    DriveComboBox1->setGeometry(376, 8, 145, 19);

    DirectoryListBox1 = new TDirectoryListBox(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(376, 32, 145, 97);
    DirectoryListBox1->setItemHeight(16);

    FileListBox1 = new TFileListBox(this);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setGeometry(376, 136, 145, 97);
    FileListBox1->setItemHeight(13);

    FilterComboBox1 = new TFilterComboBox(this);
    FilterComboBox1->setObjectName("FilterComboBox1");
    FilterComboBox1->setGeometry(376, 240, 145, 21);
    // Descriptions and masks alternate between the bars, giving two entries here: *.* and *.INI.
    FilterComboBox1->setFilter("All files (*.*)|*.*|INIfiles (*.INI)|*.INI");

    Memo1 = new TMemo(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(40, 8, 321, 241);

    Button1 = new QPushButton("exit", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(288, 312, 75, 25);

    Button2 = new QPushButton("save", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(192, 312, 75, 25);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QString::fromUtf8("存檔"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QString::fromUtf8("離開"));
    N2->setObjectName("N2");

    // Links of the navigator chain.
    DriveComboBox1->setDirList(DirectoryListBox1);
    // The directory list and the filter box must be given the same file list, as both the folder
    // and the mask decide what it shows.
    DirectoryListBox1->setFileList(FileListBox1);
    FilterComboBox1->setFileList(FileListBox1);

    // Event wiring.
    connect(DirectoryListBox1, &TDirectoryListBox::OnClick, this,
        [this] { DirectoryListBox1Change(DirectoryListBox1); });
    // Bound to the double click despite the handler's name, so merely selecting a file leaves the
    // memo as it is.
    connect(FileListBox1, &TFileListBox::OnDblClick, this,
        [this] { FileListBox1Change(FileListBox1); });
    // Passing this as context ends the connection when the form is destroyed, so the captured
    // pointer is not used afterwards.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(N2); });
}

void TForm1::DirectoryListBox1Change(QObject*)
{
    DirectoryListBox1->openSelectedEntry();
}

void TForm1::FileListBox1Change(QObject*)
{
    // Loading comes first: if it throws, the label keeps its former path.
    Memo1->loadFromFile(FileListBox1->selectedFilePath());
    Label1->setCaption(FileListBox1->selectedFilePath());
}

void TForm1::Button1Click(QObject*)
{
    close();
}

void TForm1::Button2Click(QObject*)
{
    // The target is the path the file list gives at the moment of the click; the label is neither
    // read nor updated.
    Memo1->saveToFile(FileListBox1->selectedFilePath());
}

// Does the same as Button2Click, so a change to how saving works belongs in both.
void TForm1::N1Click(QObject*)
{
    Memo1->saveToFile(FileListBox1->selectedFilePath());
}

void TForm1::N2Click(QObject*)
{
    // QWidget::close sends a close event first, and deletes the form only if WA_DeleteOnClose is
    // set.
    close();
}
