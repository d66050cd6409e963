// What a screen reader asks of the memo as of an edit control: the text, its lines, the
// selection and the places of characters, in UTF-16 units and in ints as a standard edit control
// counts them, and the system's accessible object of an edit control over the memo's window.
#include "controls/memo.h"
#include "controls/win32_text.h"
#include "editor/edit_control_queries.h"

#include <algorithm>
#include <climits>
#include <oleacc.h>
#include <windowsx.h>

namespace dirpad::front_win32 {

namespace {

using editor::TextPos;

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

bool standardEditProxyAvailable()
{
    // Wine (8.0) has the function only as a stub that ends the process when called.
    static const bool available
        = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
    return available;
}

std::optional<LRESULT> Memo::answerReader(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto answer = answerReaderText(message, wParam, lParam))
        return answer;
    if (auto answer = answerReaderLines(message, wParam, lParam))
        return answer;
    return answerReaderPlaces(message, wParam, lParam);
}

// The accessible object and the text.
std::optional<LRESULT> Memo::answerReaderText(UINT message, WPARAM wParam, LPARAM lParam)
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
    default:
        break;
    }
    return std::nullopt;
}

// The lines.
std::optional<LRESULT> Memo::answerReaderLines(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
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
    default:
        break;
    }
    return std::nullopt;
}

// The selection, the view and the places of characters on the screen.
std::optional<LRESULT> Memo::answerReaderPlaces(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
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

} // namespace dirpad::front_win32
