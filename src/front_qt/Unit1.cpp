#include "Unit1.h"

#include "base/locale_text.h"
#include "controls/call_handler.h"
#include "controls/directory_list_box.h"
#include "controls/drive_combo_box.h"
#include "controls/file_list_box.h"
#include "controls/filter_combo_box.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "controls/qt_text.h"
#include "shell/application.h"
#include "shell_core/form_description.h"
#include "shell_core/layout_scaling.h"
#include "shell_core/menu_hotkeys.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <utility>

namespace {

using dirpad::shell_core::form1Description;

// The form's font: a sans-serif whose "0" is 13 pixels high at 11 pixels and 96 dots per inch, as
// the layout was designed for, with a fallback that has the Chinese glyphs of the captions.
QFont formFont(int screenDpi)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(
        dirpad::shell_core::scaledFontHeight(form1Description().fontHeight, screenDpi));
    return font;
}

QString caption(std::string_view utf8)
{
    return dirpad::controls::toQString(dirpad::localeCaption(utf8));
}

const dirpad::shell_core::ControlDescription& described(std::string_view name)
{
    return dirpad::shell_core::controlNamed(form1Description(), name);
}

QRect designedGeometry(std::string_view name)
{
    const dirpad::shell_core::Bounds& b = described(name).bounds;
    return {b.left, b.top, b.width, b.height};
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
    const auto& description = form1Description();
    setObjectName(QString::fromUtf8(
        description.name.data(), static_cast<qsizetype>(description.name.size())));
    setWindowTitle(caption(description.caption));
    const dirpad::shell_core::Bounds& place = description.bounds;
    setDesignedBounds(QRect(place.left, place.top, place.width, place.height));
    setBackgroundRole(QPalette::Window);
    setFont(formFont(logicalDpiY()));
    createControls();
    createPopupMenu();
    wireEvents();
    scaleToFont(description.textHeight);
}

void TForm1::createControls()
{
    QWidget* client = clientArea();

    Label1 = new TLabel(client);
    Label1->setObjectName("Label1");
    Label1->move(designedGeometry("Label1").topLeft());
    Label1->setCaption(dirpad::localeCaption(described("Label1").caption));
    autoSized(Label1);

    DriveComboBox1 = new TDriveComboBox(client);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setGeometry(designedGeometry("DriveComboBox1"));
    keepHeight(DriveComboBox1);

    DirectoryListBox1 = new TDirectoryListBox(client);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(designedGeometry("DirectoryListBox1"));
    DirectoryListBox1->setItemHeight(described("DirectoryListBox1").itemHeight);

    FileListBox1 = new TFileListBox(client);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setGeometry(designedGeometry("FileListBox1"));
    FileListBox1->setItemHeight(described("FileListBox1").itemHeight);

    FilterComboBox1 = new TFilterComboBox(client);
    FilterComboBox1->setObjectName("FilterComboBox1");
    FilterComboBox1->setGeometry(designedGeometry("FilterComboBox1"));
    FilterComboBox1->setFilter(std::string(form1Description().filter));
    keepHeight(FilterComboBox1);

    Memo1 = new TMemo(client);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(designedGeometry("Memo1"));
    setUpMemo();

    // Enter presses a button only while it has the focus (outside a dialog, that is what an
    // auto-default button does); Esc presses neither.
    Button1 = new QPushButton(caption(described("Button1").caption), client);
    Button1->setObjectName("Button1");
    Button1->setGeometry(designedGeometry("Button1"));
    Button1->setAutoDefault(true);

    Button2 = new QPushButton(caption(described("Button2").caption), client);
    Button2->setObjectName("Button2");
    Button2->setGeometry(designedGeometry("Button2"));
    Button2->setAutoDefault(true);

    // Links of the navigator chain.
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FileListBox1);
    FilterComboBox1->setFileList(FileListBox1);

    // Names a screen reader says for each control; the label speaks its caption itself.
    DriveComboBox1->setAccessibleName("Drives");
    DirectoryListBox1->setAccessibleName("Directories");
    FileListBox1->setAccessibleName("Files");
    FilterComboBox1->setAccessibleName("Filter");
    Memo1->setAccessibleName("Text");
    // On Linux a combo box's accessible name is its current text, and a screen reader names the
    // box by the label it is labelled by: a label that is never shown stands for it there.
    for (const auto& [box, name] : {std::pair<QComboBox*, const char*> {DriveComboBox1, "Drives"},
             std::pair<QComboBox*, const char*> {FilterComboBox1, "Filter"}}) {
        auto* label = new QLabel(QString::fromLatin1(name), client);
        label->setBuddy(box);
        label->hide();
    }

    for (QWidget* control :
        {static_cast<QWidget*>(DriveComboBox1), static_cast<QWidget*>(DirectoryListBox1),
            static_cast<QWidget*>(FileListBox1), static_cast<QWidget*>(FilterComboBox1)})
        routeRightClickToForm(control);

    // The tab order as the description gives it.
    QWidget* previous = nullptr;
    for (std::string_view name : dirpad::shell_core::tabSequence(form1Description())) {
        QWidget* control = client->findChild<QWidget*>(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
            Qt::FindDirectChildrenOnly);
        if (previous && control)
            setTabOrder(previous, control);
        previous = control;
    }
}

// The memo itself keeps both scroll bars, no wrapping, CR LF for Enter, Tab moving the focus,
// its colours from the palette and its initial line break; the form adds its font and border,
// and has the selection hidden while the focus is elsewhere.
void TForm1::setUpMemo()
{
    Memo1->setFont(font());
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setHideSelection(true);
}

void TForm1::createPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    const auto& items = form1Description().menu;
    N1 = PopupMenu1->addAction(caption(items.at(0).caption));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(caption(items.at(1).caption));
    N2->setObjectName("N2");
    setPopupMenu(PopupMenu1);
    // Mnemonics are given each time the menu opens, to items that have none yet.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> items = PopupMenu1->actions();
        std::vector<std::string> captions;
        for (QAction* item : items)
            captions.push_back(dirpad::controls::fromQString(item->text()));
        captions = dirpad::shell_core::withAutoHotkeys(captions, dirpad::CodePage::current());
        for (std::size_t i = 0; i < captions.size(); ++i)
            items[static_cast<qsizetype>(i)]->setText(dirpad::controls::toQString(captions[i]));
    });
}

void TForm1::wireEvents()
{
    using dirpad::controls::callHandler;
    connect(DirectoryListBox1, &TDirectoryListBox::OnClick, this,
        [this] { callHandler([this] { DirectoryListBox1Change(DirectoryListBox1); }); });
    connect(FileListBox1, &TFileListBox::OnDblClick, this,
        [this] { callHandler([this] { FileListBox1Change(FileListBox1); }); });
    connect(Button1, &QPushButton::clicked, this,
        [this] { callHandler([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this,
        [this] { callHandler([this] { Button2Click(Button2); }); });
    connect(N1, &QAction::triggered, this, [this] { callHandler([this] { N1Click(N1); }); });
    connect(N2, &QAction::triggered, this, [this] { callHandler([this] { N2Click(N2); }); });
}

void TForm1::DirectoryListBox1Change(QObject*)
{
    DirectoryListBox1->openSelectedEntry();
}

void TForm1::FileListBox1Change(QObject*)
{
    Memo1->loadFromFile(FileListBox1->selectedFilePath());
    Label1->setCaption(FileListBox1->selectedFilePath());
    Label1->announceCaption();
}

void TForm1::Button1Click(QObject*)
{
    close();
}

void TForm1::Button2Click(QObject*)
{
    Memo1->saveToFile(FileListBox1->selectedFilePath());
}

void TForm1::N1Click(QObject*)
{
    Memo1->saveToFile(FileListBox1->selectedFilePath());
}

void TForm1::N2Click(QObject*)
{
    close();
}
