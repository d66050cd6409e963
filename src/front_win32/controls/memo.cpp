#include "controls/memo.h"

#include "base/code_page.h"
#include "base/exceptions.h"
#include "base/utf16.h"
#include "controls/control_window.h"
#include "controls/win32_text.h"
#include "editor/edit_control_queries.h"
#include "editor/editing_menu.h"
#include "editor/editor_keys.h"
#include "platform/system_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <imm.h>
#include <oleacc.h>
#include <optional>
#include <windowsx.h>

namespace dirpad::front_win32 {

namespace {

// An edit control's message counts in ints: a position or a line past what one holds is
// answered as the largest, as a standard edit control at its limit would.
LRESULT answerUnits(std::uint64_t units)
{
    return static_cast<LRESULT>(std::min<std::uint64_t>(units, INT_MAX));
}

// A position or line of a message, which -1 (in an int) stands for "the current one".
std::int64_t signedParam(WPARAM param)
{
    return static_cast<std::int64_t>(static_cast<int>(static_cast<UINT>(param)));
}

using editor::Extend;
using editor::TextPos;

using editor::EditingCommand;

// The texts of a standard edit control's own menu, by command, where the system carries that menu
// among user32's resources (named EDITMENU under Wine, number 1 on Windows) with an item for each
// of the six commands; none otherwise.
std::optional<std::array<std::string, 6>> standardEditMenuTexts()
{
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
    std::array<std::string, 6> texts;
    bool complete = true;
    HMENU items = GetSubMenu(menu, 0);
    for (std::size_t i = 0; i < kIds.size() && items && complete; ++i) {
        char text[128] = {};
        const int n = GetMenuStringA(items, kIds[i], text, sizeof text, MF_BYCOMMAND);
        complete = n > 0;
        texts[i].assign(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    DestroyMenu(menu);
    if (!items || !complete)
        return std::nullopt;
    return texts;
}

editor::EditorKey editorKeyOf(WPARAM key)
{
    using editor::EditorKey;
    switch (key) {
    case VK_LEFT:
        return EditorKey::Left;
    case VK_RIGHT:
        return EditorKey::Right;
    case VK_UP:
        return EditorKey::Up;
    case VK_DOWN:
        return EditorKey::Down;
    case VK_PRIOR:
        return EditorKey::PageUp;
    case VK_NEXT:
        return EditorKey::PageDown;
    case VK_HOME:
        return EditorKey::Home;
    case VK_END:
        return EditorKey::End;
    case VK_RETURN:
        return EditorKey::Return;
    case VK_BACK:
        return EditorKey::Backspace;
    case VK_DELETE:
        return EditorKey::Delete;
    case VK_INSERT:
        return EditorKey::Insert;
    case 'A':
        return EditorKey::A;
    case 'C':
        return EditorKey::C;
    case 'V':
        return EditorKey::V;
    case 'X':
        return EditorKey::X;
    case 'Y':
        return EditorKey::Y;
    case 'Z':
        return EditorKey::Z;
    default:
        return EditorKey::Other;
    }
}

void registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
    windowClass.lpszClassName = L"TMemo";
    windowClass.lpfnWndProc = DefWindowProcW;
    RegisterClassExW(&windowClass);
}

} // namespace

bool standardEditProxyAvailable()
{
    // Wine (8.0) has the function only as a stub that ends the process when called.
    static const bool available
        = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
    return available;
}

Memo::Memo(HFONT font)
    : m_metrics(font)
    , m_session(CodePage::current(), m_metrics)
{
    m_session.setFileDeadline(&m_deadline);
}

Memo::~Memo()
{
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
    attach(made, true);
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_metrics.font()), FALSE);
    m_hangBox.setOwner(m_handle);
    updateScrollBars();
}

bool Memo::measureAhead()
{
    if (m_session.measuredInFull())
        return false;
    constexpr TextPos kBytesPerStep = TextPos {1} << 21;
    const bool more = m_session.measureAhead(kBytesPerStep);
    updateScrollBars();
    return more;
}

// The text and its files.

void Memo::loadFromFile(const std::string& path)
{
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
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
    struct Restore {
        HCURSOR cursor;
        ~Restore() { SetCursor(cursor); }
    } restore {previous};
    m_session.saveFile(path);
}

void Memo::apply(const editor::EditResult& result)
{
    if (result.feedback == editor::Feedback::Error)
        throw EInvalidOperation(result.message);
    if (result.feedback == editor::Feedback::Beep)
        MessageBeep(MB_OK);
    if (result.replaced) {
        m_firstLine = 0;
        m_offset = 0;
        m_width.restart();
        updateScrollBars();
    } else {
        if (result.change)
            updateScrollBars();
        if (result.caretMoved)
            ensureVisible(m_session.caret());
    }
    if (result.replaced || result.change)
        measureView();
    if (result.repaint || result.replaced || result.change)
        InvalidateRect(m_handle, nullptr, FALSE);
    placeCaret();
}

// Keys, characters and the input method.

bool Memo::onKeyDown(WPARAM key)
{
    const editor::KeyModifiers modifiers {
        .shift = keyDown(VK_SHIFT), .ctrl = keyDown(VK_CONTROL), .alt = keyDown(VK_MENU)};
    // Typed characters come as WM_CHAR (onChar); the key alone types nothing here.
    const editor::MemoKey memoKey = editor::memoKeyOf(editorKeyOf(key), modifiers);
    switch (memoKey.action) {
    case editor::MemoAction::None:
    case editor::MemoAction::Type:
        return false;
    case editor::MemoAction::Undo:
        apply(m_session.undo());
        break;
    case editor::MemoAction::Redo:
        apply(m_session.redo());
        break;
    case editor::MemoAction::Cut:
        cutToClipboard();
        break;
    case editor::MemoAction::Copy:
        copyToClipboard();
        break;
    case editor::MemoAction::Paste:
        pasteFromClipboard();
        break;
    case editor::MemoAction::SelectAll:
        apply(m_session.selectAll());
        break;
    case editor::MemoAction::NewLine:
        apply(m_session.newLine());
        break;
    case editor::MemoAction::Backspace:
        apply(m_session.backspace());
        break;
    case editor::MemoAction::Delete:
        apply(m_session.deleteForward());
        break;
    case editor::MemoAction::Move:
        if (const std::int64_t lines
            = editor::pageScrollLines(memoKey, static_cast<std::uint64_t>(visibleRows()))) {
            const auto first = static_cast<std::int64_t>(m_firstLine) + lines;
            setFirstLine(static_cast<std::uint64_t>(first < 0 ? 0 : first));
            m_session.setPageRows(static_cast<std::uint64_t>(lines < 0 ? -lines : lines));
        }
        apply(m_session.move(memoKey.move, memoKey.extend));
        break;
    }
    return true;
}

void Memo::onChar(wchar_t unit)
{
    if (utf16::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    std::wstring units;
    if (utf16::isLowSurrogate(unit) && m_highSurrogate != 0)
        units.push_back(m_highSurrogate);
    m_highSurrogate = 0;
    units.push_back(unit);
    const std::u32string text = fromUtf16(units);
    // Control characters (Tab, Escape, Ctrl with a letter) type nothing.
    if (editor::EditSession::typesItself(text))
        apply(m_session.type(text));
}

void Memo::onComposition(LPARAM what)
{
    HIMC context = ImmGetContext(m_handle);
    if (!context)
        return;
    const auto read = [&](DWORD kind) {
        const LONG bytes = ImmGetCompositionStringW(context, kind, nullptr, 0);
        std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
        if (bytes > 0)
            ImmGetCompositionStringW(context, kind, text.data(), static_cast<DWORD>(bytes));
        return text;
    };
    std::wstring result;
    if ((what & GCS_RESULTSTR) != 0)
        result = read(GCS_RESULTSTR);
    m_composition = (what & GCS_COMPSTR) != 0 ? read(GCS_COMPSTR) : std::wstring();
    ImmReleaseContext(m_handle, context);
    InvalidateRect(m_handle, nullptr, FALSE);
    if (!result.empty())
        apply(m_session.type(fromUtf16(result)));
}

void Memo::showEditingMenu(LPARAM where)
{
    SetFocus(m_handle);
    POINT at {GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (where == -1) {
        GetCaretPos(&at);
        at.y += m_metrics.lineHeight();
        ClientToScreen(m_handle, &at);
    }
    const bool pastable = IsClipboardFormatAvailable(CF_TEXT) != 0
        || IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
    const editor::EditingMenuState state {
        m_session.canUndo(), m_session.hasSelection(), pastable, !m_session.empty()};
    // The texts that a standard edit control shows where the system has them, else the table's
    // in the user's interface language, in the ANSI code page; a command's id is its place in the
    // enumeration plus one, as 0 means that none was chosen.
    const CodePage codePage = CodePage::current();
    const auto language = editor::menuLanguageOfLocale(platform::userInterfaceLocale());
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
    const auto chosen = static_cast<UINT_PTR>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x, at.y, 0, m_handle, nullptr));
    DestroyMenu(menu);
    if (chosen == 0)
        return;
    switch (static_cast<EditingCommand>(chosen - 1)) {
    case EditingCommand::Undo:
        apply(m_session.undo());
        break;
    case EditingCommand::Cut:
        cutToClipboard();
        break;
    case EditingCommand::Copy:
        copyToClipboard();
        break;
    case EditingCommand::Paste:
        pasteFromClipboard();
        break;
    case EditingCommand::Delete:
        apply(m_session.deleteSelection());
        break;
    case EditingCommand::SelectAll:
        apply(m_session.selectAll());
        break;
    }
}

namespace {

// oleacc.dll's two functions that the memo answers a screen reader with. The library, and what it
// pulls in, is loaded when a reader first asks rather than at every start. Null when it cannot be
// loaded.
struct Accessibility {
    decltype(&CreateStdAccessibleProxyW) createProxy = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
};

const Accessibility* accessibility()
{
    static const Accessibility functions = [] {
        Accessibility loaded;
        if (HMODULE module = LoadLibraryW(L"oleacc.dll")) {
            // Through void*: a FARPROC is a function type of its own.
            loaded.createProxy = reinterpret_cast<decltype(loaded.createProxy)>(
                reinterpret_cast<void*>(GetProcAddress(module, "CreateStdAccessibleProxyW")));
            loaded.resultFromObject = reinterpret_cast<decltype(loaded.resultFromObject)>(
                reinterpret_cast<void*>(GetProcAddress(module, "LresultFromObject")));
        }
        return loaded;
    }();
    return functions.createProxy && functions.resultFromObject ? &functions : nullptr;
}

} // namespace

std::optional<LRESULT> Memo::answerReader(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)
            && standardEditProxyAvailable() && accessibility() != nullptr) {
            IAccessible* accessible = nullptr;
            if (SUCCEEDED(accessibility()->createProxy(m_handle, L"Edit", OBJID_CLIENT,
                    IID_IAccessible, reinterpret_cast<void**>(&accessible)))) {
                const LRESULT result
                    = accessibility()->resultFromObject(IID_IAccessible, wParam, accessible);
                accessible->Release();
                return result;
            }
        }
        break;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_session.characterOffset(m_session.size()));
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        const TextPos end = m_session.positionOfCharacter(wParam - 1);
        std::wstring text = widen(m_session.text(0, end));
        text.resize(std::min<std::size_t>(text.size(), wParam - 1));
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return static_cast<LRESULT>(text.size());
    }
    case EM_GETLINECOUNT:
        return answerUnits(editor::EditControlQueries(m_session).lineCount());
    case EM_LINEINDEX: {
        const auto first = editor::EditControlQueries(m_session).lineIndex(signedParam(wParam));
        return first ? answerUnits(*first) : -1;
    }
    case EM_LINEFROMCHAR:
        return answerUnits(editor::EditControlQueries(m_session).lineFromChar(signedParam(wParam)));
    case EM_LINELENGTH:
        return answerUnits(editor::EditControlQueries(m_session).lineLength(signedParam(wParam)));
    case EM_GETLINE: {
        // The buffer's first unit says how many it holds; the line is copied without a NUL.
        if (lParam == 0)
            return 0;
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const std::size_t room = static_cast<WORD>(buffer[0]);
        const editor::TextRange line = editor::EditControlQueries(m_session).lineBytes(wParam);
        // Only as many bytes as the room can take are decoded: no unit takes more than four.
        const std::wstring text
            = widen(m_session.text(line.from, std::min<TextPos>(line.to, line.from + 4 * room)));
        const std::size_t copied = std::min(room, text.size());
        std::copy_n(text.begin(), copied, buffer);
        // An empty line leaves an empty string, as the standard control's does.
        if (copied == 0 && room > 0)
            buffer[0] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    case EM_SETSEL: {
        const auto chosen = editor::EditControlQueries(m_session).selectionFor(
            signedParam(wParam), signedParam(static_cast<WPARAM>(lParam)));
        apply(m_session.select(chosen.anchor, chosen.caret));
        return 0;
    }
    case EM_SCROLLCARET:
        ensureVisible(m_session.caret());
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return answerUnits(m_firstLine);
    case EM_GETMODIFY:
        // The editor keeps no state of having been changed since it was loaded or saved.
        return FALSE;
    case EM_CANUNDO:
        return m_session.canUndo() ? TRUE : FALSE;
    case EM_GETRECT:
        if (lParam != 0)
            GetClientRect(m_handle, reinterpret_cast<RECT*>(lParam));
        return 0;
    case EM_POSFROMCHAR: {
        const std::int64_t unit = signedParam(wParam);
        if (unit < 0
            || static_cast<std::uint64_t>(unit) > m_session.characterOffset(m_session.size()))
            return -1;
        const TextPos pos = editor::EditControlQueries(m_session).positionOf(unit);
        const editor::MemoLayout lay = m_session.layout();
        const editor::LineSpan span = lay.spanAt(pos);
        const editor::CaretBox box = editor::caretBox(viewport(), span.line, lay.xOf(span, pos));
        return MAKELONG(static_cast<WORD>(box.left), static_cast<WORD>(box.top));
    }
    case EM_CHARFROMPOS: {
        const TextPos pos = positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return MAKELONG(static_cast<WORD>(answerUnits(m_session.characterOffset(pos))),
            static_cast<WORD>(answerUnits(m_session.lineOf(pos))));
    }
    case EM_GETSEL: {
        const editor::TextRange selected = m_session.selection();
        const auto from = static_cast<DWORD>(m_session.characterOffset(selected.from));
        const auto to = static_cast<DWORD>(m_session.characterOffset(selected.to));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = to;
        return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<LRESULT> Memo::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = answerReader(message, wParam, lParam))
        return answer;
    switch (message) {
    case WM_GETDLGCODE: {
        // Tab is left to the form; Enter starts a new line.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_handle, &ps);
        RECT client {};
        GetClientRect(m_handle, &client);
        paint(dc, client);
        EndPaint(m_handle, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client {};
        GetClientRect(m_handle, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        updateScrollBars();
        measureView();
        return 0;
    case WM_SETFOCUS:
        m_focused = true;
        CreateCaret(m_handle, nullptr, 1, m_metrics.lineHeight());
        placeCaret();
        ShowCaret(m_handle);
        InvalidateRect(m_handle, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        DestroyCaret();
        InvalidateRect(m_handle, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (onKeyDown(wParam))
            return 0;
        break;
    case WM_CHAR:
        onChar(static_cast<wchar_t>(wParam));
        return 0;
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
        SetFocus(m_handle);
        SetCapture(m_handle);
        apply(m_session.moveTo(positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
            (wParam & MK_SHIFT) != 0 ? Extend::Yes : Extend::No));
        return 0;
    case WM_LBUTTONDBLCLK:
        apply(m_session.selectWordAt(positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == m_handle && (wParam & MK_LBUTTON) != 0)
            apply(m_session.moveTo(
                positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), Extend::Yes));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == m_handle)
            ReleaseCapture();
        return 0;
    case WM_CONTEXTMENU:
        showEditingMenu(lParam);
        return 0;
    // A tilt to the right is a positive sideways turn here, a turn to the left in the view's
    // rules.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        const bool sideways = message == WM_MOUSEHWHEEL;
        wheel(editor::wheelStep(sideways ? -delta : 0, sideways ? 0 : delta,
            (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0));
        return 0;
    }
    case WM_RENDERFORMAT:
        renderFormat(static_cast<UINT>(wParam));
        return 0;
    case WM_RENDERALLFORMATS:
        renderAllFormats();
        return 0;
    case WM_DESTROYCLIPBOARD:
        m_copied.reset();
        return 0;
    case WM_VSCROLL:
        scrollVertically(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        scrollHorizontally(LOWORD(wParam));
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace dirpad::front_win32
