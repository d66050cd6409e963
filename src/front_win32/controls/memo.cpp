/*
 * Runs a text editor's window: onMessage offers each message to answerReader, then to the window's
 * own affairs, then to input, and an empty answer means that none of them took it. Keys, mouse,
 * focus and menu choices go to m_controller, and the ViewUpdate it returns is applied by carryOut.
 * Files and measuring go through m_session, which comes from that same controller. create has to
 * run before anything that needs the window's handle.
 */
#include "controls/memo.h"

#include "base/code_page.h"
#include "base/utf16.h"
#include "controls/control_window.h"
#include "controls/memo_keys.h"
#include "controls/win32_text.h"
#include "editor/editing_menu.h"
#include "editor/editor_keys.h"
#include "platform/system_text.h"

#include <array>
#include <imm.h>
#include <optional>
#include <windowsx.h>

namespace dirpad::front_win32 {

namespace {

using editor::TextPos;

// The timer that repeats a drag outside the view.
constexpr UINT_PTR kDragTimer = 1;

using editor::EditingCommand;

// The texts of a standard edit control's own menu, by command, where the system carries that menu
// among user32's resources (named EDITMENU under Wine, number 1 on Windows) with an item for each
// of the six commands; none otherwise.
std::optional<std::array<std::string, 6>> standardEditMenuTexts()
{
    // GetModuleHandleA adds no reference to the module, so there is nothing to free here.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32)
        return std::nullopt;
    HMENU menu = LoadMenuA(user32, "EDITMENU");
    if (!menu)
        menu = LoadMenuA(user32, MAKEINTRESOURCEA(1));
    if (!menu)
        return std::nullopt;
    // The items carry the messages that a standard edit control sends itself.
    constexpr std::array<UINT, 6> kIds = {EM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, EM_SETSEL};
    // A text's place must equal its command's value in EditingCommand, because editingMenu uses
    // that value as the index. The order of the message ids above therefore has to follow the
    // enumeration.
    std::array<std::string, 6> texts;
    bool complete = true;
    HMENU items = GetSubMenu(menu, 0);
    for (std::size_t i = 0; i < kIds.size() && items && complete; ++i) {
        char text[128] = {};
        const int n = GetMenuStringA(items, kIds[i], text, sizeof text, MF_BYCOMMAND);
        // One missing or empty item rejects the whole set, so the menu does not mix the system's
        // texts with the table's.
        complete = n > 0;
        texts[i].assign(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    // The submenu belongs to this menu and goes with it; afterwards `items` is only compared with
    // null.
    DestroyMenu(menu);
    if (!items || !complete)
        return std::nullopt;
    return texts;
}

// The modifiers that a mouse message carries.
editor::KeyModifiers mouseModifiers(WPARAM wParam)
{
    return {.shift = (wParam & MK_SHIFT) != 0, .ctrl = (wParam & MK_CONTROL) != 0};
}

void registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    // Without CS_DBLCLKS the window would get a second WM_LBUTTONDOWN in place of
    // WM_LBUTTONDBLCLK, and onMouse would not see double clicks.
    windowClass.style = CS_DBLCLKS;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
    windowClass.lpszClassName = L"TMemo";
    windowClass.lpfnWndProc = DefWindowProcW;
    RegisterClassExW(&windowClass);
}

} // namespace

// m_session is taken from m_controller, so m_controller must stay declared before it. The
// controller in turn is given m_metrics, which measures in the font passed here.
Memo::Memo(HFONT font)
    : m_metrics(font)
    , m_controller(CodePage::current(), m_metrics, editor::SystemSelection::No)
    , m_session(m_controller.session())
{
    m_session.setFileDeadline(&m_deadline);
}

Memo::~Memo()
{
    // The window may still get messages after this object is gone; clearing its user data leaves
    // nothing of the memo to be found there.
    if (m_handle)
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
    if (m_backBuffer)
        DeleteObject(m_backBuffer);
}

void Memo::create(const CreateArgs& args)
{
    registerClass();
    m_id = args.id;
    const shell_core::Bounds& bounds = args.bounds;
    HWND made = CreateWindowExW(WS_EX_CLIENTEDGE, L"TMemo", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, bounds.left, bounds.top,
        bounds.width, bounds.height, args.parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), GetModuleHandleW(nullptr), nullptr);
    // The window's messages come here from now on, as wide messages.
    attach(made, Messages::Wide);
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_metrics.font()), FALSE);
    m_hangBox.setOwner(m_handle);
    // The size message sent during creation went to DefWindowProcW, as attach had not run yet, so
    // the scroll bars get their first state here.
    updateScrollBars();
}

// Does one step of measuring and returns true while more remains, so the caller can repeat it
// between other work. A text already measured in full returns false at once.
bool Memo::measureAhead()
{
    if (m_session.measuredInFull())
        return false;
    // 1 << 21 is 2,097,152 bytes, the share measured in one call; a larger step holds up the
    // window's thread for longer.
    constexpr TextPos kBytesPerStep = TextPos {1} << 21;
    const bool more = m_session.measureAhead(kBytesPerStep);
    updateScrollBars();
    return more;
}

// The text and its files.

void Memo::loadFromFile(const std::string& path)
{
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    // The destructor puts the cursor back on every way out, also when loading throws.
    struct Restore {
        HCURSOR cursor;
        ~Restore() { SetCursor(cursor); }
    } restore {previous};
    apply(m_session.loadFile(path));
    // As a standard edit control tells of its text replaced: a screen reader hears the file open.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_handle, OBJID_CLIENT, CHILDID_SELF);
}

void Memo::saveToFile(const std::string& path)
{
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    // As in loadFromFile, the cursor comes back even if saving throws.
    struct Restore {
        HCURSOR cursor;
        ~Restore() { SetCursor(cursor); }
    } restore {previous};
    m_session.saveFile(path);
}

void Memo::restart()
{
    m_firstLine = 0;
    m_offset = 0;
    m_width.restart();
    updateScrollBars();
}

// The range is not used: the view is measured again and the whole window repainted. FALSE leaves
// out erasing the background.
void Memo::redraw(editor::TextRange /*range*/)
{
    measureView();
    InvalidateRect(m_handle, nullptr, FALSE);
}

// The system here keeps no selection apart from the clipboard.
void Memo::readClipboard(editor::PasteSource source)
{
    if (source == editor::PasteSource::Clipboard)
        pasteFromClipboard();
}

// Keys, characters and the input method.

bool Memo::onKeyDown(WPARAM key)
{
    // Typed characters come as WM_CHAR (onChar); the key alone types nothing here.
    const editor::ViewUpdate update = m_controller.key(editorKeyOf(key), heldModifiers());
    // False makes onInputMessage return an empty answer, so the key is not swallowed.
    if (!update.handled)
        return false;
    carryOut(update);
    return true;
}

void Memo::onChar(wchar_t unit)
{
    // A character beyond the Basic Multilingual Plane comes as two messages. For U+1F600 the first
    // brings D83D, which is only kept, and the second DE00, which completes the pair.
    if (utf16::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    std::wstring units;
    if (utf16::isLowSurrogate(unit) && m_highSurrogate != 0)
        units.push_back(m_highSurrogate);
    // The kept half is cleared whether it was used or not. If an ordinary character followed it,
    // the half is dropped and cannot join a later unit.
    m_highSurrogate = 0;
    units.push_back(unit);
    // Control characters (Tab, Escape, Ctrl with a letter) type nothing.
    if (const editor::ViewUpdate update = m_controller.typed(fromUtf16(units)); update.handled)
        carryOut(update);
}

void Memo::onComposition(LPARAM what)
{
    HIMC context = ImmGetContext(m_handle);
    if (!context)
        return;
    const auto read = [&](DWORD kind) {
        // The size comes back in bytes, not characters: 6 bytes are 3 units. An error is negative
        // and gives an empty text.
        const LONG bytes = ImmGetCompositionStringW(context, kind, nullptr, 0);
        std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
        if (bytes > 0)
            ImmGetCompositionStringW(context, kind, text.data(), static_cast<DWORD>(bytes));
        return text;
    };
    std::wstring result;
    if ((what & GCS_RESULTSTR) != 0)
        result = read(GCS_RESULTSTR);
    // A message without GCS_COMPSTR empties the composition, so text that has just been committed
    // does not stay on view as unfinished too.
    m_composition = (what & GCS_COMPSTR) != 0 ? read(GCS_COMPSTR) : std::wstring();
    ImmReleaseContext(m_handle, context);
    InvalidateRect(m_handle, nullptr, FALSE);
    // The result is empty when the message brought none, and the controller is told all the same.
    carryOut(m_controller.inputCommitted(fromUtf16(result)));
}

namespace {

// The editing menu: the texts that a standard edit control shows where the system has them, else
// the table's in the user's interface language, in the ANSI code page; a command's id is its
// place in the enumeration plus one, as 0 means that none was chosen.
HMENU editingMenu(const editor::EditingMenuState& state)
{
    const CodePage codePage = CodePage::current();
    const auto language = editor::menuLanguageOfLocale(platform::userInterfaceLocale());
    // The system's texts are looked up once and kept, while the language and the code page are
    // read anew for each menu.
    static const auto systemTexts = standardEditMenuTexts();
    HMENU menu = CreatePopupMenu();
    for (const editor::EditingMenuItem& item : editor::editingMenuItems(language, codePage)) {
        if (item.separatorBefore)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        const bool enabled = editor::editingCommandApplies(item.command, state);
        const auto index = static_cast<std::size_t>(item.command);
        const std::string& text = systemTexts ? (*systemTexts)[index] : item.text;
        AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), index + 1, text.c_str());
    }
    return menu;
}

} // namespace

void Memo::showEditingMenu(LPARAM where)
{
    // The focus comes first because onSetFocus creates the caret, whose position is needed below
    // when the menu is opened by key.
    SetFocus(m_handle);
    POINT at {GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    // A position of -1 means that the keyboard asked for the menu. It then opens one line below
    // the caret, whose client coordinates must be turned into screen ones; a mouse position
    // already is in screen coordinates.
    if (where == -1) {
        GetCaretPos(&at);
        at.y += m_metrics.lineHeight();
        ClientToScreen(m_handle, &at);
    }
    const bool pastable = IsClipboardFormatAvailable(CF_TEXT) != 0
        || IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
    HMENU menu = editingMenu(
        m_controller.menuState(pastable ? editor::Pastable::Yes : editor::Pastable::No));
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND. Id 3 is the
    // command with value 2; closing the menu without a choice gives 0.
    const auto chosen = static_cast<UINT_PTR>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x, at.y, 0, m_handle, nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        carryOut(m_controller.command(static_cast<EditingCommand>(chosen - 1)));
}

std::optional<LRESULT> Memo::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = answerReader(message, wParam, lParam))
        return answer;
    if (const auto answer = onWindowMessage(message, wParam, lParam))
        return answer;
    return onInputMessage(message, wParam, lParam);
}

std::optional<LRESULT> Memo::onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return onDialogCode(lParam);
    case WM_PAINT:
        onPaint();
        return 0;
    // The caller supplies the device context in wParam, so there is no BeginPaint here.
    case WM_PRINTCLIENT: {
        RECT client {};
        GetClientRect(m_handle, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    // A nonzero answer says that the background is dealt with, so it is not cleared before each
    // painting, which would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        updateScrollBars();
        measureView();
        return 0;
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_KILLFOCUS:
        onKillFocus();
        return 0;
    case WM_TIMER:
        // A timer that is not the memo's own is left to other handling.
        if (wParam != kDragTimer)
            return std::nullopt;
        onDragTimer();
        return 0;
    case WM_VSCROLL:
        scrollVertically(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        scrollHorizontally(LOWORD(wParam));
        return 0;
    // The clipboard asks for the data of a format that was announced without it.
    // WM_RENDERALLFORMATS asks for all of them, as the owner's window is about to go.
    case WM_RENDERFORMAT:
        renderFormat(static_cast<UINT>(wParam));
        return 0;
    case WM_RENDERALLFORMATS:
        renderAllFormats();
        return 0;
    // The clipboard has been emptied, so nobody can ask for the kept copy any more.
    case WM_DESTROYCLIPBOARD:
        m_copied.reset();
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> Memo::onInputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (onKeyDown(wParam))
            return 0;
        return std::nullopt;
    case WM_CHAR:
        onChar(static_cast<wchar_t>(wParam));
        return 0;
    // Answering 0 keeps the system from opening its own composition window; the unfinished text is
    // held in m_composition instead.
    case WM_IME_STARTCOMPOSITION:
        placeCaret();
        return 0;
    case WM_IME_COMPOSITION:
        onComposition(lParam);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        m_composition.clear();
        InvalidateRect(m_handle, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        onMouse(message, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        onWheel(message, wParam);
        return 0;
    case WM_CONTEXTMENU:
        showEditingMenu(lParam);
        return 0;
    default:
        return std::nullopt;
    }
}

// Tab is left to the form; Enter starts a new line.
LRESULT Memo::onDialogCode(LPARAM lParam)
{
    // Without DLGC_WANTARROWS a dialog would use the arrow keys to move between its controls.
    // DLGC_WANTTAB is left out, which leaves Tab to it.
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // lParam is null when the question is not about a particular message. For Enter,
    // DLGC_WANTMESSAGE stops the dialog from pressing its default button.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

void Memo::onPaint()
{
    // BeginPaint and EndPaint also mark the window as painted; without them WM_PAINT would keep
    // coming. The whole client area is passed on, and the context clips to the part that needs
    // painting.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_handle, &ps);
    RECT client {};
    GetClientRect(m_handle, &client);
    paint(dc, client);
    EndPaint(m_handle, &ps);
}

void Memo::onSetFocus()
{
    const editor::ViewUpdate update = m_controller.focusIn();
    // The caret must exist before carryOut applies the update. It is created hidden, so it is
    // shown only after that.
    CreateCaret(m_handle, nullptr, 1, m_metrics.lineHeight());
    carryOut(update);
    ShowCaret(m_handle);
}

void Memo::onKillFocus()
{
    stopDragRepeat();
    const editor::ViewUpdate update = m_controller.focusOut();
    // The caret is shared by all windows of the thread, so it is given up along with the focus.
    DestroyCaret();
    carryOut(update);
}

void Memo::onMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The coordinates are signed: with the mouse captured, a point 5 pixels left of the window is
    // -5, which a plain LOWORD would read as 65531.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    const editor::KeyModifiers modifiers = mouseModifiers(wParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        SetFocus(m_handle);
        // Capture keeps the moves and the release coming while the pointer is outside the window,
        // which dragging past the edge depends on.
        SetCapture(m_handle);
        carryOut(m_controller.press(editor::MouseButton::Left, x, y, modifiers, viewport()));
        break;
    case WM_LBUTTONDBLCLK:
        carryOut(m_controller.doublePress(editor::MouseButton::Left, x, y, modifiers, viewport()));
        break;
    case WM_MOUSEMOVE: {
        // A button pressed in another window and moved over this one is no drag here, so the
        // capture is checked as well as the button.
        const bool held = GetCapture() == m_handle && (wParam & MK_LBUTTON) != 0;
        carryOut(m_controller.mouseMove(
            x, y, held ? editor::LeftHeld::Yes : editor::LeftHeld::No, viewport()));
        followDrag();
        break;
    }
    case WM_LBUTTONUP:
        stopDragRepeat();
        if (GetCapture() == m_handle)
            ReleaseCapture();
        carryOut(m_controller.release(editor::MouseButton::Left));
        break;
    default:
        break;
    }
}

void Memo::followDrag()
{
    if (GetCapture() == m_handle && m_controller.dragRepeats(viewport())) {
        // A timer already running keeps its pace.
        if (!m_dragRepeating)
            m_dragRepeating = SetTimer(m_handle, kDragTimer, editor::kDragRepeatMs, nullptr) != 0;
    } else {
        // Once the pointer is back where no repeat is due, or the capture is gone, the timer ends.
        stopDragRepeat();
    }
}

void Memo::stopDragRepeat()
{
    if (m_dragRepeating)
        KillTimer(m_handle, kDragTimer);
    m_dragRepeating = false;
}

// One step a tick.
void Memo::onDragTimer()
{
    // The capture can be lost or the view can change between two ticks, so both conditions are
    // tested again before scrolling on.
    if (GetCapture() != m_handle || !m_controller.dragRepeats(viewport())) {
        stopDragRepeat();
        return;
    }
    carryOut(m_controller.dragTick(viewport()));
}

// A tilt to the right is a positive sideways turn here, a turn to the left in the view's rules.
void Memo::onWheel(UINT message, WPARAM wParam)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const bool sideways = message == WM_MOUSEHWHEEL;
    const editor::KeyModifiers modifiers
        = mouseModifiers(static_cast<WPARAM>(GET_KEYSTATE_WPARAM(wParam)));
    // Only one of the two turns is nonzero. A tilt to the right by 120 is passed as -120 sideways
    // and 0 upright, while an ordinary turn keeps its sign.
    carryOut(m_controller.wheel(sideways ? -delta : 0, sideways ? 0 : delta, modifiers));
}

} // namespace dirpad::front_win32
