/*
 * Builds dirpad's window from the form description and ties its controls together. The constructor
 * makes one control window per described control, then sets the links, events, popup menu and tab
 * order, each of which relies on those windows. show() later lets the lists fill and puts the
 * window on the screen. After that, a double-click in the file list loads the memo and names the
 * file in the label, while the buttons and the menu items save or close.
 */
#include "Unit1.h"

#include "base/code_page.h"
#include "base/exceptions.h"
#include "base/locale_text.h"
#include "shell/application.h"
#include "shell_core/menu_hotkeys.h"

#include <stdexcept>
#include <windowsx.h>

using dirpad::CodePage;
using dirpad::localeCaption;
using dirpad::front_win32::Application;
using dirpad::front_win32::ControlWindow;
using dirpad::shell_core::ControlKind;

namespace {

// A control's id is this plus its index in the description, and createControl subtracts it again
// to find the bounds: the third control gets id 102 and m_layout[2].
constexpr int kFirstControlId = 100;

} // namespace

TForm1::TForm1()
    : TForm(dirpad::shell_core::form1Description())
    , Memo1(font)
{
    createWindow();
    std::vector<ControlWindow*> controls;
    for (std::size_t i = 0; i < m_description.controls.size(); ++i) {
        const auto& control = m_description.controls[i];
        ControlWindow& made = createControl(control, kFirstControlId + static_cast<int>(i));
        // A failed creation shows as a null handle; the throw leaves the constructor, so no form
        // with a missing control comes into use.
        if (!made.handle())
            throw dirpad::EOutOfResources("Error creating window");
        SendMessageA(made.handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        controls.push_back(&made);
    }
    setControls(controls);
    // Linking waits until all controls are made, as a link may point to a later one. It uses
    // `controls` by index, so the vector has to keep the description's order.
    linkControls(controls);
    wireEvents();
    createPopupMenu();
    setTabOrder();
    updateScrollRange();
}

TForm1::~TForm1()
{
    // The menu is not set as a window's menu bar, so the system does not free it along with the
    // window.
    if (PopupMenu1)
        DestroyMenu(PopupMenu1);
}

ControlWindow& TForm1::createControl(const dirpad::shell_core::ControlDescription& control, int id)
{
    const auto& bounds = m_layout[static_cast<std::size_t>(id - kFirstControlId)];
    switch (control.kind) {
    case ControlKind::Label:
        Label1.create({.parent = m_handle, .bounds = bounds, .id = id});
        Label1.setCaption(localeCaption(control.caption), font, measuredHeight);
        return Label1;
    case ControlKind::DriveComboBox:
        DriveComboBox1.create({.parent = m_handle,
            .bounds = bounds,
            .id = id,
            .visibleRows = 8,
            .rowHeight = rowHeight(control)});
        return DriveComboBox1;
    case ControlKind::DirectoryListBox:
        DirectoryListBox1.create(
            {.parent = m_handle, .bounds = bounds, .id = id, .rowHeight = rowHeight(control)});
        return DirectoryListBox1;
    case ControlKind::FileListBox:
        FileListBox1.create(
            {.parent = m_handle, .bounds = bounds, .id = id, .rowHeight = rowHeight(control)});
        return FileListBox1;
    case ControlKind::FilterComboBox:
        FilterComboBox1.create({.parent = m_handle,
            .bounds = bounds,
            .id = id,
            .filter = std::string(m_description.filter)});
        return FilterComboBox1;
    case ControlKind::Memo:
        Memo1.create({.parent = m_handle, .bounds = bounds, .id = id});
        // Long lines are measured ahead while the program waits for input.
        Application::instance().addIdleWork([this] { return Memo1.measureAhead(); });
        return Memo1;
    case ControlKind::Button: {
        // Both buttons are of one kind, so the name decides which member is created here.
        dirpad::front_win32::Button& button = control.name == "Button1" ? Button1 : Button2;
        button.create({.parent = m_handle,
            .bounds = bounds,
            .id = id,
            .caption = localeCaption(control.caption)});
        return button;
    }
    }
    throw std::logic_error("a control of no known kind");
}

// The links of the navigator chain, as the description names them; the description has checked
// that each reaches a control of the kind that its source passes on to.
void TForm1::linkControls(const std::vector<ControlWindow*>& controls)
{
    for (const auto& link : dirpad::shell_core::formLinks(m_description)) {
        ControlWindow* target = controls[link.to];
        switch (m_description.controls[link.from].kind) {
        case ControlKind::DriveComboBox:
            DriveComboBox1.setDirList(static_cast<dirpad::front_win32::DirectoryListBox*>(target));
            break;
        case ControlKind::DirectoryListBox:
            DirectoryListBox1.setFileList(static_cast<dirpad::front_win32::FileListBox*>(target));
            break;
        case ControlKind::FilterComboBox:
            FilterComboBox1.setFileList(static_cast<dirpad::front_win32::FileListBox*>(target));
            break;
        default:
            break;
        }
    }
}

void TForm1::wireEvents()
{
    DirectoryListBox1.onClick = [this] { DirectoryListBox1Change(&DirectoryListBox1); };
    FileListBox1.onDoubleClick = [this] { FileListBox1Change(&FileListBox1); };
    Button1.onClick = [this] { Button1Click(&Button1); };
    Button2.onClick = [this] { Button2Click(&Button2); };
}

// The windows stand in tab order, which is the order in which Tab visits them.
void TForm1::setTabOrder()
{
    // SetWindowPos puts a window right behind the one given as its second argument. The first goes
    // to the top and each later one behind its predecessor, so the names A, B, C end up stacked in
    // that order.
    HWND previous = HWND_TOP;
    for (std::string_view name : dirpad::shell_core::tabSequence(m_description)) {
        HWND window = controlWindow(name);
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
}

void TForm1::createPopupMenu()
{
    PopupMenu1 = CreatePopupMenu();
    // Ids count up from kN1, so the first item gets 1001 and the second 1002, which is kN2. The
    // order of the description's items therefore decides which handler each one runs.
    UINT id = kN1;
    for (const auto& item : m_description.menu) {
        m_menuCaptions.push_back(localeCaption(item.caption));
        AppendMenuA(PopupMenu1, MF_STRING, id++, m_menuCaptions.back().c_str());
    }
}

HMENU TForm1::prepareMenu()
{
    // The result replaces the stored captions, so the next opening starts from captions that
    // already went through this step.
    m_menuCaptions = dirpad::shell_core::withAutoHotkeys(m_menuCaptions, CodePage::current());
    for (std::size_t i = 0; i < m_menuCaptions.size(); ++i) {
        ModifyMenuA(PopupMenu1, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
            kN1 + static_cast<UINT>(i), m_menuCaptions[i].c_str());
    }
    return PopupMenu1;
}

void TForm1::show()
{
    // The lists fill themselves as the window is first shown, right before it is on the screen,
    // so that its first paint already has their rows.
    DriveComboBox1.shown();
    DirectoryListBox1.shown();
    FileListBox1.shown();
    FilterComboBox1.shown();
    Application::instance().showTaskbarEntry();
    ShowWindow(m_handle, SW_SHOWDEFAULT);
    UpdateWindow(m_handle);
    SetFocus(DriveComboBox1.handle());
}

void TForm1::setLabelCaption(const std::string& caption)
{
    Label1.setCaption(caption, font, measuredHeight);
    updateScrollRange();
}

std::optional<LRESULT> TForm1::onMenuCommand(UINT id)
{
    if (id == kN1)
        N1Click(PopupMenu1);
    else if (id == kN2)
        N2Click(PopupMenu1);
    // Zero even for an id that matches neither item: the command counts as handled and does not
    // reach the default procedure.
    return 0;
}

std::optional<LRESULT> TForm1::onContextMenu(HWND where, LPARAM at)
{
    // A request from the memo is answered here, without the form's menu.
    if (where == Memo1.handle())
        return 0;
    POINT point {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // The keyboard's request carries no position, so the menu opens at the client area's top-left
    // corner, converted to the screen coordinates that TrackPopupMenu expects.
    if (at == -1) {
        point = {0, 0};
        ClientToScreen(m_handle, &point);
    }
    HMENU menu = prepareMenu();
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, so the
    // choice is passed on by hand below. Zero means that nothing was chosen.
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
            point.x, point.y, 0, m_handle, nullptr));
    if (chosen != 0)
        (void)onMenuCommand(chosen);
    return 0;
}

// Enter presses a button only while that button has the focus: the keyboard's dialog handling
// asks which button is the default one.
std::optional<LRESULT> TForm1::onDefaultButton()
{
    HWND focus = GetFocus();
    // The id goes in the low word and DC_HASDEFID in the high word; a plain 0 says that there is
    // no default button.
    if (focus && (focus == Button1.handle() || focus == Button2.handle()))
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
    return 0;
}

void TForm1::DirectoryListBox1Change(void*)
{
    DirectoryListBox1.openSelectedEntry();
}

void TForm1::FileListBox1Change(void*)
{
    // Loading comes first: if it throws, the label keeps the caption it had.
    Memo1.loadFromFile(FileListBox1.selectedFilePath());
    setLabelCaption(FileListBox1.selectedFilePath());
}

void TForm1::Button1Click(void*)
{
    close();
}

void TForm1::Button2Click(void*)
{
    Memo1.saveToFile(FileListBox1.selectedFilePath());
}

void TForm1::N1Click(void*)
{
    Memo1.saveToFile(FileListBox1.selectedFilePath());
}

void TForm1::N2Click(void*)
{
    close();
}
