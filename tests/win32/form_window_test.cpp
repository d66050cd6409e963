// dirpad's Win32 window, built for real (under Wine on an X server): the places of the controls
// at 96 dots per inch, the tab order, the popup menu's mnemonics, the error box, and the memo's
// keys, clipboard and painting through the real window's messages.
#include "base/code_page.h"
#include "base/exceptions.h"
#include "base/locale_text.h"
#include "front_win32/application.h"
#include "front_win32/form1.h"
#include "front_win32/navigator_rows.h"
#include "front_win32/win32_text.h"
#include "win32/temp_folder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <imm.h>
#include <memory>
#include <oleacc.h>
#include <string>
#include <thread>
#include <windows.h>

namespace {

using dirpad::front_win32::Application;
using dirpad::shell_core::Bounds;

// One application and one Form1 for all tests, in a folder of their own.
class Window : public ::testing::Environment {
public:
    // The two files written here are the rows that the file list test counts. The folder is made
    // current before the form is built, so that the list starts on it.
    void SetUp() override
    {
        CoInitialize(nullptr);
        folder = std::make_unique<dirpad::testing::TempFolder>();
        ASSERT_TRUE(folder->valid());
        ASSERT_TRUE(folder->write("a.txt", "alpha\r\n"));
        ASSERT_TRUE(folder->write("b.ini", "beta\r\n"));
        SetCurrentDirectoryA(folder->path().c_str());
        // The application is made before the form because its window owns the form's window.
        application = std::make_unique<Application>(GetModuleHandleA(nullptr));
        form = std::make_unique<TForm1>();
        application->setMainForm(form->handle());
        form->show();
    }
    // Reverse of SetUp: the form goes while the window that owns it still exists, and COM is
    // closed last.
    void TearDown() override
    {
        form.reset();
        application.reset();
        folder.reset();
        CoUninitialize();
    }
    // Static, so that the free helpers and the tests reach them without a pointer to the
    // environment; they are set between SetUp and TearDown.
    static inline std::unique_ptr<dirpad::testing::TempFolder> folder;
    static inline std::unique_ptr<Application> application;
    static inline std::unique_ptr<TForm1> form;
};

TForm1& form()
{
    return *Window::form;
}

// Handles what is waiting in the calling thread's queue and returns without blocking. PeekMessageW
// hands out a WM_QUIT like other messages and this loop drops it, so a test that expects one pumps
// first, then acts, then looks for it.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Takes the screen rectangle to the form's client coordinates. MapWindowPoints sees the RECT as
// two POINTs, hence the cast and the count of 2.
Bounds placeInForm(HWND control)
{
    RECT r {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, form().handle(), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Reads at most 511 bytes and cuts a longer text. When the watcher thread calls it, the thread
// that owns the window must be handling messages, as an open message box does.
std::string windowText(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(FormWindow, stands_at_its_designed_place_with_its_caption)
{
    RECT outer {};
    GetWindowRect(form().handle(), &outer);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 107);
    EXPECT_EQ(outer.right - outer.left, 544);
    EXPECT_EQ(outer.bottom - outer.top, 375);
    EXPECT_EQ(windowText(form().handle()), dirpad::localeCaption("檔案目錄修改區"));
    // The application window carries the title and owns the form.
    EXPECT_EQ(GetWindow(form().handle(), GW_OWNER), Window::application->window());
    EXPECT_EQ(windowText(Window::application->window()), "win32_form_window_test");
    // It is shown, with no size, so that it carries the program's taskbar entry.
    RECT application {};
    GetWindowRect(Window::application->window(), &application);
    EXPECT_TRUE(IsWindowVisible(Window::application->window()));
    EXPECT_EQ(application.right - application.left, 0);
}

// At 96 dots per inch with a "0" 13 pixels high the places are the designed ones; with another
// resolution or font they are scaled from the measured height (a run at 120 dots per inch
// checks that).
TEST(FormWindow, controls_stand_where_the_description_puts_them_scaled_to_the_font)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("%d dots per inch, \"0\" %d pixels high\n", dpi, form().measuredTextHeight());
    const auto& description = dirpad::shell_core::form1Description();
    const auto layout = dirpad::shell_core::scaledLayout(description, form().measuredTextHeight());
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const auto& control = description.controls[i];
        SCOPED_TRACE(std::string(control.name));
        const Bounds placed = placeInForm(form().controlWindow(control.name));
        EXPECT_EQ(placed.left, layout[i].left);
        EXPECT_EQ(placed.top, layout[i].top);
        // The label takes the size of its caption; a combo box, the height of its font.
        if (control.kind != dirpad::shell_core::ControlKind::Label) {
            EXPECT_EQ(placed.width, layout[i].width);
        }
        if (control.heightRule == dirpad::shell_core::HeightRule::Scale
            && control.kind != dirpad::shell_core::ControlKind::Label) {
            EXPECT_EQ(placed.height, layout[i].height);
        } else {
            std::printf("%s: %d pixels high\n", std::string(control.name).c_str(), placed.height);
        }
    }
    if (dpi == 96 && form().measuredTextHeight() == 13) {
        EXPECT_EQ(placeInForm(form().Memo1.handle()), (Bounds {40, 8, 321, 241}));
    }
    // These numbers fit edges scaled by 16/13 and rounded, with the sizes taken from the scaled
    // edges: top 8 becomes 10 and bottom 8 + 241 = 249 becomes 306, so the height is 296. Scaling
    // 241 by itself would round to 297.
    if (form().measuredTextHeight() == 16) {
        EXPECT_EQ(placeInForm(form().Memo1.handle()), (Bounds {49, 10, 395, 296}));
    }
}

TEST(FormWindow, tab_goes_down_the_right_column_then_memo_exit_save)
{
    const auto sequence = dirpad::shell_core::tabSequence(dirpad::shell_core::form1Description());
    HWND current = form().controlWindow(sequence.front());
    // The index runs up to size() itself: the last step looks up size() % size() = 0 and so checks
    // that Tab goes from the last control back to the first.
    for (std::size_t i = 1; i <= sequence.size(); ++i) {
        HWND next = GetNextDlgTabItem(form().handle(), current, FALSE);
        const std::string_view expected = sequence[i % sequence.size()];
        EXPECT_EQ(next, form().controlWindow(expected)) << "after " << sequence[i - 1];
        current = next;
    }
}

TEST(FormWindow, popup_menu_items_get_y_and_z_on_a_cjk_code_page)
{
    if (!dirpad::CodePage::current().isEastAsian())
        GTEST_SKIP() << "the code page is not an East Asian one";
    HMENU menu = form().prepareMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), dirpad::localeCaption("存檔(&Y)"));
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), dirpad::localeCaption("離開(&Z)"));
    EXPECT_EQ(GetMenuItemID(menu, 1), TForm1::kN2);
}

// Measures by changing the real label, so the form keeps the last caption; the caller puts
// "Label1" back.
int labelWidth(const std::string& caption)
{
    form().setLabelCaption(caption);
    return placeInForm(form().Label1).width;
}

TEST(FormWindow, label_takes_an_ampersand_for_a_mnemonic_marker_and_fits_its_caption)
{
    // With SS_NOPREFIX clear, a static control hides a single & and underlines the next letter:
    // "A&B" is as wide as "AB", while "A&&B" shows one ampersand and is wider.
    EXPECT_EQ(GetWindowLongA(form().Label1, GWL_STYLE) & SS_NOPREFIX, 0);
    const int plain = labelWidth("AB");
    EXPECT_GT(plain, 0);
    EXPECT_EQ(labelWidth("A&B"), plain);
    EXPECT_GT(labelWidth("A&&B"), plain);
    form().setLabelCaption("Label1");
}

bool hasScrollBar(DWORD bar)
{
    return (GetWindowLongA(form().handle(), GWL_STYLE) & bar) != 0;
}

TEST(FormWindow, shows_scroll_bars_when_the_client_area_is_smaller_than_the_controls)
{
    RECT outer {};
    GetWindowRect(form().handle(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    if (form().measuredTextHeight() > 13) {
        // The controls grew with the font and the window did not: both bars show.
        EXPECT_TRUE(hasScrollBar(WS_HSCROLL));
        EXPECT_TRUE(hasScrollBar(WS_VSCROLL));
        return;
    }
    EXPECT_FALSE(hasScrollBar(WS_HSCROLL));
    EXPECT_FALSE(hasScrollBar(WS_VSCROLL));
    // SetWindowPos sends the size messages before it returns, so the bars can be checked at once
    // without pumping.
    SetWindowPos(form().handle(), nullptr, 0, 0, 400, height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(hasScrollBar(WS_HSCROLL));
    SetWindowPos(form().handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(hasScrollBar(WS_HSCROLL));
    // A label whose caption reaches past the client area widens the range too.
    form().setLabelCaption(std::string(200, 'W'));
    EXPECT_TRUE(hasScrollBar(WS_HSCROLL));
    form().setLabelCaption("Label1");
    EXPECT_FALSE(hasScrollBar(WS_HSCROLL));
    // Positions are relative to the client area, so a scroll offset left over from the wide label
    // would show here as a left edge other than 40.
    EXPECT_EQ(placeInForm(form().Memo1.handle()).left, 40);
}

TEST(FormWindow, enter_presses_the_focused_button_and_escape_presses_none)
{
    pumpMessages();
    SetFocus(form().Button1);
    MSG quit;
    // The key messages are built by hand and given straight to IsDialogMessageW, without the
    // queue. It would normally turn Escape into an IDCANCEL command; here no WM_QUIT may follow.
    MSG escape {form().Button1, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    IsDialogMessageW(form().handle(), &escape);
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // "exit" has the focus: Enter presses it, which asks the loop to quit.
    MSG enter {form().Button1, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    IsDialogMessageW(form().handle(), &enter);
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Reads the error box from a second thread while it is open, then presses OK.
struct SeenBox {
    std::string title;
    std::string text;
    // Starts as true, while the error box test expects false: a box that was never found then
    // fails that check instead of passing by default.
    bool formEnabled = true;
    bool stopIcon = false;
};

// Looks for a visible dialog of the given thread up to 500 times, 20 ms apart, so for about 10
// seconds, then gives back an empty SeenBox. It runs on a second thread because the one that opens
// the box stays inside it until OK.
SeenBox watchErrorBox(DWORD thread)
{
    SeenBox seen;
    for (int attempt = 0; attempt < 500; ++attempt) {
        HWND box = nullptr;
        // The callback is a plain function pointer and can't capture, so the window it finds goes
        // out through the LPARAM, which points to box.
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM found) {
                char name[16] = {};
                GetClassNameA(window, name, sizeof name);
                // #32770 is the system's window class for dialogs, message boxes among them. A box
                // that is not shown yet is left for a later attempt.
                if (std::string(name) == "#32770" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (box) {
            seen.title = windowText(box);
            char text[512] = {};
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            seen.text = text;
            seen.formEnabled = IsWindowEnabled(Window::form->handle()) != 0;
            seen.stopIcon = GetDlgItem(box, 0x14) != nullptr;
            // Everything is read before this, since the box goes away once it handles the command.
            // Posting rather than sending lets the watcher return without waiting for that.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return seen;
        }
        Sleep(20);
    }
    return seen;
}

TEST(FormWindow, error_box_shows_the_message_with_its_full_stop_and_the_title)
{
    struct Row {
        const char* message;
        const char* shown;
    };
    const Row rows[] = {
        {"Text exceeds memo capacity", "Text exceeds memo capacity."},
        {"List index out of bounds (3)", "List index out of bounds (3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        SeenBox seen;
        const DWORD self = GetCurrentThreadId();
        // The watcher starts before the call below, which holds this thread until OK is pressed.
        // The other thread writes seen, so it is read only after join().
        std::thread watcher([&] { seen = watchErrorBox(self); });
        Window::application->handleException(
            std::make_exception_ptr(dirpad::EInvalidOperation(row.message)));
        watcher.join();
        EXPECT_EQ(seen.text, row.shown);
        EXPECT_EQ(seen.title, Window::application->title());
        EXPECT_FALSE(seen.formEnabled);
        EXPECT_TRUE(IsWindowEnabled(form().handle()));
    }
}

TEST(FormWindow, file_list_rows_answer_a_screen_reader_with_their_names)
{
    HWND list = form().FileListBox1.handle();
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    wchar_t name[64] = {};
    // Index 1 is the second row, b.ini: 5 characters without the terminating null. Index 2 is one
    // past the end and answers LB_ERR.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(name)), 5);
    EXPECT_EQ(std::wstring(name), L"b.ini");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(name)), LB_ERR);
}

// The file list's keys reach the type-ahead of the core, on a clock the test holds: "bb", a
// pause, Backspace keeps "b" and selects ba.txt, as in the Linux program.
TEST(FormWindow, file_list_keys_reach_its_type_ahead)
{
    const dirpad::testing::TempFolder files;
    ASSERT_TRUE(files.valid());
    for (const char* name : {"a.txt", "ba.txt", "bb.txt", "c.txt"})
        ASSERT_TRUE(files.write(name, "x"));
    std::int64_t now = 0;
    // The clock reads now by reference, so the test sets the time by assignment. It has to be
    // replaced before now goes out of scope, which the call with {} below does.
    dirpad::front_win32::setKeyClock([&now] { return now; });
    auto& box = form().FileListBox1;
    box.changeDirectory(files.path());
    SendMessageW(box.handle(), LB_SETCURSEL, 0, 0);
    SendMessageW(box.handle(), WM_CHAR, 'b', 1);
    now = 10;
    SendMessageW(box.handle(), WM_CHAR, 'b', 1);
    // The rows are a.txt 0, ba.txt 1, bb.txt 2 and c.txt 3. The keys at times 0 and 10 join to
    // "bb", so row 2; Backspace at 1010, 1000 after the last key, shortens it to "b", whose first
    // match is row 1.
    EXPECT_EQ(SendMessageW(box.handle(), LB_GETCURSEL, 0, 0), 2);
    now = 1010;
    SendMessageW(box.handle(), WM_KEYDOWN, VK_BACK, 1);
    EXPECT_EQ(SendMessageW(box.handle(), LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(box.selectedFilePath(), files.path("ba.txt"));
    dirpad::front_win32::setKeyClock({});
    // The list leaves this test's folder before that goes away, and tests that count on a.txt and
    // b.ini find them again.
    box.changeDirectory(Window::folder->path());
}

TEST(FormWindow, fatal_error_box_names_the_kind_and_the_module_and_answers_exit_code_1)
{
    SeenBox seen;
    const DWORD self = GetCurrentThreadId();
    std::thread watcher([&] { seen = watchErrorBox(self); });
    const int code = dirpad::front_win32::showFatalError(
        std::make_exception_ptr(dirpad::EOutOfResources("Error creating window")));
    watcher.join();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(seen.title, "Application Error");
    // Only the start and the end of the text are compared, because what follows "at" is not fixed
    // here.
    const std::string start = "Exception EOutOfResources in module win32_form_window_test.exe at ";
    EXPECT_EQ(seen.text.substr(0, start.size()), start) << seen.text;
    const std::string end = ".\r\nError creating window.\r\n";
    // ASSERT, not EXPECT: with a shorter text the subtraction below would wrap round and substr
    // would throw.
    ASSERT_GE(seen.text.size(), end.size());
    EXPECT_EQ(seen.text.substr(seen.text.size() - end.size()), end) << seen.text;
}

TEST(FormWindow, minimizing_the_form_leaves_the_taskbar_entry_and_restoring_it_shows_the_form)
{
    HWND entry = Window::application->window();
    // The command goes to the form, but the application's window becomes the icon and the form is
    // hidden. Restoring therefore goes through that window.
    SendMessageA(form().handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(form().handle()));
    EXPECT_TRUE(IsIconic(entry));
    SendMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(entry));
    EXPECT_TRUE(IsWindowVisible(form().handle()));
    EXPECT_FALSE(IsIconic(form().handle()));
    RECT outer {};
    GetWindowRect(form().handle(), &outer);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.right - outer.left, 544);
}

TEST(FormWindow, the_end_of_the_session_is_granted_and_ends_the_loop)
{
    pumpMessages();
    EXPECT_EQ(SendMessageA(form().handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(form().handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(Window::application->terminated());
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0U);
}

// The memo, through its window's messages.
class MemoWindow : public ::testing::Test {
protected:
    // Each memo test starts from a single line break with the focus in the memo. Edits are made on
    // the session and their result is given to apply().
    void SetUp() override
    {
        form().Memo1.apply(form().Memo1.session().replaceText("\r\n"));
        SetFocus(memo());
        pumpMessages();
    }
    static HWND memo() { return form().Memo1.handle(); }
    static std::string text() { return form().Memo1.session().text(); }
    // Sent directly, the key skips TranslateMessage, so no WM_CHAR follows: key() is for keys
    // handled on WM_KEYDOWN, type() for characters.
    static void key(WPARAM virtualKey) { SendMessageW(memo(), WM_KEYDOWN, virtualKey, 1); }
    static void type(wchar_t unit) { SendMessageW(memo(), WM_CHAR, unit, 1); }
};

TEST_F(MemoWindow, typed_characters_enter_backspace_and_arrows_edit_the_text)
{
    type(L'a');
    type(L'b');
    key(VK_RETURN);
    type(L'\u5b57'); // 字
    EXPECT_EQ(text(), "ab\r\n" + dirpad::localeCaption("字") + "\r\n");
    key(VK_BACK);
    EXPECT_EQ(text(), "ab\r\n\r\n");
    // From the empty second line: Up to the first, End behind b, Left between a and b, so Delete
    // takes b.
    key(VK_UP);
    key(VK_END);
    key(VK_LEFT);
    key(VK_DELETE);
    EXPECT_EQ(text(), "a\r\n\r\n");
    // A control character types nothing.
    type(L'\x01');
    EXPECT_EQ(text(), "a\r\n\r\n");
}

TEST_F(MemoWindow, answers_a_screen_reader_with_its_text_and_selection)
{
    form().Memo1.apply(form().Memo1.session().replaceText("ab" + dirpad::localeCaption("字")));
    // The session counts bytes, the window's messages UTF-16 units. On a double-byte code page a,
    // b and 字 fill bytes 0, 1 and 2 to 3, so the selection 1 to 4 is answered as 1 to 3.
    form().Memo1.apply(form().Memo1.session().select(1, 4));
    wchar_t text[16] = {};
    EXPECT_EQ(SendMessageW(memo(), WM_GETTEXTLENGTH, 0, 0), 3);
    EXPECT_EQ(SendMessageW(memo(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_EQ(std::wstring(text), L"ab\u5b57");
    DWORD from = 0;
    DWORD to = 0;
    SendMessageW(memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1U);
    EXPECT_EQ(to, 3U);
}

TEST_F(MemoWindow, is_an_editable_text_to_a_screen_reader)
{
    if (!dirpad::front_win32::standardEditProxyAvailable())
        GTEST_SKIP() << "the system cannot make a standard edit control's accessible object "
                        "(Wine 8 lacks CreateStdAccessibleProxyW)";
    form().Memo1.apply(form().Memo1.session().replaceText("ab" + dirpad::localeCaption("字")));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(memo(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                  reinterpret_cast<void**>(&accessible)),
        S_OK);
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role {};
    EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    BSTR value = nullptr;
    EXPECT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_EQ(std::wstring(value ? value : L""), L"ab\u5b57");
    SysFreeString(value);
    accessible->Release();
}

TEST_F(MemoWindow, tab_moves_the_focus_to_exit_and_types_nothing)
{
    MSG message {memo(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    // IsDialogMessageW moves the focus on Tab only if the memo does not claim that key in its
    // answer to WM_GETDLGCODE; a claimed Tab would go to the memo instead.
    EXPECT_TRUE(IsDialogMessageW(form().handle(), &message));
    pumpMessages();
    EXPECT_EQ(GetFocus(), form().Button1);
    EXPECT_EQ(text(), "\r\n");
}

TEST_F(MemoWindow, clipboard_keeps_exact_bytes_and_offers_unicode_text)
{
    // A lead byte cut off by the end is no character: the own format keeps it, other programs
    // get the replacement character.
    const std::string bytes = "x" + dirpad::localeCaption("字") + "\xA4";
    form().Memo1.apply(form().Memo1.session().replaceText(bytes));
    form().Memo1.apply(form().Memo1.session().selectAll());
    form().Memo1.copyToClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL unicode = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(unicode, nullptr);
    // The string is copied while the memory is locked. The handle stays the clipboard's, so it is
    // not freed here.
    const std::wstring wide(static_cast<const wchar_t*>(GlobalLock(unicode)));
    GlobalUnlock(unicode);
    // Each format is made when it is asked for, after the text has changed too.
    form().Memo1.apply(form().Memo1.session().replaceText("changed"));
    HGLOBAL ansi = GetClipboardData(CF_TEXT);
    ASSERT_NE(ansi, nullptr);
    const std::string narrow(static_cast<const char*>(GlobalLock(ansi)));
    GlobalUnlock(ansi);
    CloseClipboard();
    EXPECT_EQ(wide, L"x\u5b57\ufffd");
    EXPECT_EQ(narrow, bytes);

    form().Memo1.apply(form().Memo1.session().replaceText("\r\n"));
    // The text goes in before the line break, and its last byte A4 comes back as it was; a paste
    // by way of the Unicode text would have lost it.
    form().Memo1.pasteFromClipboard();
    EXPECT_EQ(text(), bytes + "\r\n");
}

// Counts the dark pixels in rows [top, bottom) of the memo painted into a bitmap.
int darkPixels(HWND window, int top, int bottom)
{
    RECT client {};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes row 0 the top one, so y counts down as in the window.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The memo paints into this bitmap on request, so the count does not depend on what covers the
    // window on the screen.
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may still hold drawing calls in a batch; they have to be done before the bits are read
    // directly.
    GdiFlush();
    int dark = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = std::max(0, top); y < std::min<int>(bottom, client.bottom); ++y) {
        for (int x = 0; x < client.right; ++x) {
            // At 32 bits a pixel the rows have no padding, so a row is exactly client.right
            // values.
            const std::uint32_t p = pixels[y * client.right + x];
            const int grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (grey < 110)
                ++dark;
        }
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return dark;
}

TEST_F(MemoWindow, paints_the_lines_of_the_text_and_nothing_below)
{
    form().Memo1.apply(form().Memo1.session().replaceText("HELLO WORLD\r\nSECOND\r\n"));
    SetFocus(form().Button1);
    const int pitch = form().Memo1.lineHeight();
    EXPECT_GT(darkPixels(memo(), 0, pitch), 20);
    EXPECT_GT(darkPixels(memo(), pitch, 2 * pitch), 10);
    EXPECT_EQ(darkPixels(memo(), 3 * pitch, 6 * pitch), 0);
}

TEST_F(MemoWindow, a_control_character_shows_a_mark)
{
    form().Memo1.apply(form().Memo1.session().replaceText("\r\n\x01\r\n"));
    SetFocus(form().Button1);
    const int pitch = form().Memo1.lineHeight();
    // The empty first line is the comparison: with 0 dark pixels there, those in the next line
    // come from the mark.
    EXPECT_EQ(darkPixels(memo(), 0, pitch), 0);
    EXPECT_GT(darkPixels(memo(), pitch, 2 * pitch), 10);
}

TEST_F(MemoWindow, shows_an_input_methods_composition_at_the_caret_and_takes_its_result)
{
    HIMC context = ImmGetContext(memo());
    ASSERT_NE(context, nullptr);
    std::wstring composed = L"\u5b57";
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, composed.data(),
        static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0));
    pumpMessages();
    // Composed, not typed yet: the text is as it was, and the composition is drawn on the
    // empty line, underlined.
    EXPECT_EQ(text(), "\r\n");
    EXPECT_GT(darkPixels(memo(), 0, form().Memo1.lineHeight()), 10);
    // CPS_COMPLETE turns the composition into the result string, which the memo then takes in as
    // text.
    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    pumpMessages();
    ImmReleaseContext(memo(), context);
    EXPECT_EQ(text(), dirpad::localeCaption("字") + "\r\n");
}

} // namespace

// gtest owns and deletes the environment. It is registered before RUN_ALL_TESTS, which runs its
// SetUp ahead of the first test and its TearDown after the last.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Window);
    return RUN_ALL_TESTS();
}
