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
#include <vector>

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
    return dirpad::front_qt::toQString(dirpad::localeCaption(utf8));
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
    std::vector<QWidget*> controls;
    for (const auto& control : description.controls)
        controls.push_back(createControl(control));
    linkControls(controls);
    setControls(description, controls);
    nameForScreenReaders();
    orderTabs(controls);
    createPopupMenu();
    wireEvents();
    scaleToFont();
}

QWidget* TForm1::createControl(const dirpad::shell_core::ControlDescription& control)
{
    using dirpad::shell_core::ControlKind;
    QWidget* client = clientArea();
    QWidget* made = nullptr;
    switch (control.kind) {
    case ControlKind::Label:
        made = Label1 = new TLabel(client);
        Label1->setCaption(dirpad::localeCaption(control.caption));
        break;
    case ControlKind::DriveComboBox:
        made = DriveComboBox1 = new TDriveComboBox(client);
        break;
    case ControlKind::DirectoryListBox:
        made = DirectoryListBox1 = new TDirectoryListBox(client);
        DirectoryListBox1->setItemHeight(control.itemHeight);
        break;
    case ControlKind::FileListBox:
        made = FileListBox1 = new TFileListBox(client);
        FileListBox1->setItemHeight(control.itemHeight);
        break;
    case ControlKind::FilterComboBox:
        made = FilterComboBox1 = new TFilterComboBox(client);
        FilterComboBox1->setFilter(std::string(form1Description().filter));
        break;
    case ControlKind::Memo:
        made = Memo1 = new TMemo(client);
        setUpMemo();
        break;
    case ControlKind::Button:
        made = createButton(control);
        break;
    }
    made->setObjectName(
        QString::fromUtf8(control.name.data(), static_cast<qsizetype>(control.name.size())));
    // The navigator's controls have no menu of their own.
    switch (control.kind) {
    case ControlKind::DriveComboBox:
    case ControlKind::DirectoryListBox:
    case ControlKind::FileListBox:
    case ControlKind::FilterComboBox:
        routeRightClickToForm(made);
        break;
    default:
        break;
    }
    return made;
}

// Enter presses a button only while it has the focus (outside a dialog, that is what an
// auto-default button does); Esc presses neither.
QPushButton* TForm1::createButton(const dirpad::shell_core::ControlDescription& control)
{
    auto* button = new QPushButton(caption(control.caption), clientArea());
    button->setAutoDefault(true);
    (control.name == "Button1" ? Button1 : Button2) = button;
    return button;
}

// The links of the navigator chain, as the description names them; the description has checked
// that each reaches a control of the kind that its source passes on to.
void TForm1::linkControls(const std::vector<QWidget*>& controls)
{
    using dirpad::shell_core::ControlKind;
    const auto& description = form1Description();
    for (const auto& link : dirpad::shell_core::formLinks(description)) {
        QWidget* target = controls[link.to];
        switch (description.controls[link.from].kind) {
        case ControlKind::DriveComboBox:
            DriveComboBox1->setDirList(static_cast<TDirectoryListBox*>(target));
            break;
        case ControlKind::DirectoryListBox:
            DirectoryListBox1->setFileList(static_cast<TFileListBox*>(target));
            break;
        case ControlKind::FilterComboBox:
            FilterComboBox1->setFileList(static_cast<TFileListBox*>(target));
            break;
        default:
            break;
        }
    }
}

// Names a screen reader says for each control; the label speaks its caption itself.
void TForm1::nameForScreenReaders()
{
    DriveComboBox1->setAccessibleName("Drives");
    DirectoryListBox1->setAccessibleName("Directories");
    FileListBox1->setAccessibleName("Files");
    FilterComboBox1->setAccessibleName("Filter");
    Memo1->setAccessibleName("Text");
    // On Linux a combo box's accessible name is its current text, and a screen reader names the
    // box by the label it is labelled by: a label that is never shown stands for it there.
    for (const auto& [box, name] : {std::pair<QComboBox*, const char*> {DriveComboBox1, "Drives"},
             std::pair<QComboBox*, const char*> {FilterComboBox1, "Filter"}}) {
        auto* label = new QLabel(QString::fromLatin1(name), clientArea());
        label->setBuddy(box);
        label->hide();
    }
}

// The tab order as the description gives it.
void TForm1::orderTabs(const std::vector<QWidget*>& controls)
{
    const auto& description = form1Description();
    QWidget* previous = nullptr;
    for (std::string_view name : dirpad::shell_core::tabSequence(description)) {
        QWidget* control = controls[dirpad::shell_core::controlIndex(description, name)];
        if (previous)
            QWidget::setTabOrder(previous, control);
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
            captions.push_back(dirpad::front_qt::fromQString(item->text()));
        captions = dirpad::shell_core::withAutoHotkeys(captions, dirpad::CodePage::current());
        for (std::size_t i = 0; i < captions.size(); ++i)
            items[static_cast<qsizetype>(i)]->setText(dirpad::front_qt::toQString(captions[i]));
    });
}

void TForm1::wireEvents()
{
    using dirpad::front_qt::callHandler;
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
