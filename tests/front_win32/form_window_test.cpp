// dirpad's Win32 window, built for real (under Wine on an X server): the places of the controls
// at 96 dots per inch, the tab order, the popup menu's mnemonics, the error box, and the memo's
// keys, clipboard and painting through the real window's messages.
#include "Unit1.h"
#include "base/code_page.h"
#include "base/exceptions.h"
#include "base/locale_text.h"
#include "controls/navigator_rows.h"
#include "controls/win32_text.h"
#include "editor/file_error.h"
#include "platform/io_error.h"
#include "platform/system_text.h"
#include "platform/win32/temp_folder.h"
#include "shell/application.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <imm.h>
#include <initializer_list>
#include <memory>
#include <oleacc.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

using dirpad::front_win32::Application;
using dirpad::shell_core::Bounds;

// One application and one Form1 for all tests, in a folder of their own.
class Window : public ::testing::Environment {
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        folder = std::make_unique<dirpad::testing::TempFolder>();
        ASSERT_TRUE(folder->valid());
        ASSERT_TRUE(folder->write("a.txt", "alpha\r\n"));
        ASSERT_TRUE(folder->write("b.ini", "beta\r\n"));
        SetCurrentDirectoryA(folder->path().c_str());
        application = std::make_unique<Application>(GetModuleHandleA(nullptr));
        form = std::make_unique<TForm1>();
        application->setMainForm(form->handle());
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        application.reset();
        folder.reset();
        CoUninitialize();
    }
    static inline std::unique_ptr<dirpad::testing::TempFolder> folder;
    static inline std::unique_ptr<Application> application;
    static inline std::unique_ptr<TForm1> form;
};

TForm1& form()
{
    return *Window::form;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Bounds placeInForm(HWND control)
{
    RECT r {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, form().handle(), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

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
    if (form().measuredTextHeight() == 16) {
        EXPECT_EQ(placeInForm(form().Memo1.handle()), (Bounds {49, 10, 395, 296}));
    }
}

TEST(FormWindow, tab_goes_down_the_right_column_then_memo_exit_save)
{
    const auto sequence = dirpad::shell_core::tabSequence(dirpad::shell_core::form1Description());
    HWND current = form().controlWindow(sequence.front());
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

int labelWidth(const std::string& caption)
{
    form().setLabelCaption(caption);
    return placeInForm(form().Label1.handle()).width;
}

TEST(FormWindow, label_takes_an_ampersand_for_a_mnemonic_marker_and_fits_its_caption)
{
    EXPECT_EQ(GetWindowLongA(form().Label1.handle(), GWL_STYLE) & SS_NOPREFIX, 0);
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
    SetWindowPos(form().handle(), nullptr, 0, 0, 400, height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(hasScrollBar(WS_HSCROLL));
    SetWindowPos(form().handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(hasScrollBar(WS_HSCROLL));
    // A label whose caption reaches past the client area widens the range too.
    form().setLabelCaption(std::string(200, 'W'));
    EXPECT_TRUE(hasScrollBar(WS_HSCROLL));
    form().setLabelCaption("Label1");
    EXPECT_FALSE(hasScrollBar(WS_HSCROLL));
    EXPECT_EQ(placeInForm(form().Memo1.handle()).left, 40);
}

std::vector<Bounds> controlPlaces()
{
    std::vector<Bounds> places;
    for (const auto& control : dirpad::shell_core::form1Description().controls)
        places.push_back(placeInForm(form().controlWindow(control.name)));
    return places;
}

// Moved to a screen of another resolution, the form makes its font for that resolution and lays
// its controls out again from the "0" measured in it, in the window that Windows suggests; back
// on the first screen it stands exactly as it stood.
TEST(FormWindow, lays_itself_out_again_when_it_moves_to_a_screen_of_another_resolution)
{
    HDC screen = GetDC(nullptr);
    const int startDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int startHeight = form().measuredTextHeight();
    const std::vector<Bounds> startPlaces = controlPlaces();
    RECT start {};
    GetWindowRect(form().handle(), &start);
    const auto& description = dirpad::shell_core::form1Description();
    for (const int dpi : {144, 168, startDpi}) {
        SCOPED_TRACE(dpi);
        const int width = dirpad::shell_core::mulDiv(start.right - start.left, dpi, startDpi);
        const int height = dirpad::shell_core::mulDiv(start.bottom - start.top, dpi, startDpi);
        RECT suggested {start.left, start.top, start.left + width, start.top + height};
        SendMessageA(form().handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
            reinterpret_cast<LPARAM>(&suggested));
        pumpMessages();
        RECT outer {};
        GetWindowRect(form().handle(), &outer);
        EXPECT_EQ(outer.right - outer.left, width);
        EXPECT_EQ(outer.bottom - outer.top, height);
        // "0" grows with the resolution, give or take the font's own rounding.
        EXPECT_NEAR(form().measuredTextHeight(), startHeight * dpi / startDpi, 1);
        const auto layout
            = dirpad::shell_core::scaledLayout(description, form().measuredTextHeight());
        const auto places = controlPlaces();
        for (std::size_t i = 0; i < description.controls.size(); ++i) {
            const auto& control = description.controls[i];
            SCOPED_TRACE(std::string(control.name));
            EXPECT_EQ(places[i].left, layout[i].left);
            EXPECT_EQ(places[i].top, layout[i].top);
            if (control.kind != dirpad::shell_core::ControlKind::Label) {
                EXPECT_EQ(places[i].width, layout[i].width);
            }
            if (control.heightRule == dirpad::shell_core::HeightRule::Scale
                && control.kind != dirpad::shell_core::ControlKind::Label) {
                EXPECT_EQ(places[i].height, layout[i].height);
            }
        }
        // The rows of the lists are as high as the text at least.
        EXPECT_GE(SendMessageA(form().FileListBox1.handle(), LB_GETITEMHEIGHT, 0, 0),
            form().measuredTextHeight());
    }
    EXPECT_EQ(form().measuredTextHeight(), startHeight);
    EXPECT_EQ(controlPlaces(), startPlaces);
}

TEST(FormWindow, enter_presses_the_focused_button_and_escape_presses_none)
{
    pumpMessages();
    SetFocus(form().Button1.handle());
    MSG quit;
    MSG escape {form().Button1.handle(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    IsDialogMessageW(form().handle(), &escape);
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // "exit" has the focus: Enter presses it, which asks the loop to quit.
    MSG enter {form().Button1.handle(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    IsDialogMessageW(form().handle(), &enter);
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Reads the error box from a second thread while it is open, then presses OK.
struct SeenBox {
    std::string title;
    std::string text;
    bool formEnabled = true;
    bool stopIcon = false;
};

SeenBox watchErrorBox(DWORD thread)
{
    SeenBox seen;
    for (int attempt = 0; attempt < 500; ++attempt) {
        HWND box = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM found) {
                char name[16] = {};
                GetClassNameA(window, name, sizeof name);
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
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(name)), 5);
    EXPECT_EQ(std::wstring(name), L"b.ini");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(name)), LB_ERR);
}

// Lets the window answer the messages that another program sends it until that program ends.
DWORD runBesideTheWindow(const std::string& commandLine)
{
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    std::string line = commandLine;
    // A start that the system refuses is tried once more, a second later, and said why: on a
    // machine under heavy load Wine has once refused one that started at once the next time.
    bool started = false;
    for (int attempt = 0; attempt < 2 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(1000);
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)
            != FALSE;
        if (!started)
            std::fprintf(stderr, "%s did not start (error %lu)\n", commandLine.c_str(),
                static_cast<unsigned long>(GetLastError()));
    }
    if (!started)
        return 0xFFFFFFFF;
    // A guard against a reader that hangs, not a measure: it ends within a second.
    bool ended = false;
    for (int round = 0; round < 600 && !ended; ++round) {
        ended = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT)
            == WAIT_OBJECT_0;
        pumpMessages();
    }
    if (!ended) {
        std::fprintf(stderr, "%s did not end within a minute\n", commandLine.c_str());
        TerminateProcess(process.hProcess, 0xFFFFFFFE);
        WaitForSingleObject(process.hProcess, 10000);
    }
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::string hexBytes(const std::string& bytes)
{
    std::string out;
    char pair[3] = {};
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

// The lines that the second program `reader` (beside this test's program) writes about
// `window`, called with the window's handle, `arguments` and the file to write.
std::vector<std::string> linesOfAReader(
    const char* reader, HWND window, const std::string& arguments)
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string folder = module;
    folder.resize(folder.find_last_of('\\') + 1);
    const std::string output = Window::folder->path("read.txt");
    char handle[32] = {};
    std::snprintf(handle, sizeof handle, "%llx",
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    EXPECT_EQ(runBesideTheWindow("\"" + folder + reader + "\" " + handle + " " + arguments
                  + (arguments.empty() ? "" : " ") + "\"" + output + "\""),
        0U);
    std::vector<std::string> lines;
    if (std::FILE* in = std::fopen(output.c_str(), "r")) {
        std::vector<char> line(65536);
        while (std::fgets(line.data(), static_cast<int>(line.size()), in))
            lines.emplace_back(line.data(), std::strcspn(line.data(), "\r\n"));
        std::fclose(in);
    }
    DeleteFileA(output.c_str());
    return lines;
}

// The rows of a list box or a combo box as another program reads them with the ANSI ("A") or
// the Unicode ("W") messages: each as "<length> <copied> <bytes in hex>".
std::vector<std::string> rowsReadByAnotherProgram(HWND window, const char* kind, const char* set)
{
    return linesOfAReader("row_reader.exe", window, std::string(kind) + " " + set);
}

// A row as the reader writes it when the whole text comes back through the Unicode messages.
std::string wholeRow(const std::string& text)
{
    const std::wstring units = dirpad::front_win32::widen(text);
    const std::string length = std::to_string(units.size());
    return length + " " + length + " "
        + hexBytes(std::string(
            reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t)));
}

TEST(FormWindow, every_list_answers_another_program_with_whole_row_texts)
{
    // Names longer than a pointer, and Big5 names, in a folder of their own.
    dirpad::testing::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string big5 = dirpad::localeCaption("中文說明文件.txt");
    for (const std::string& name : {std::string("Application Notes.txt"), big5, std::string("a.tx"),
             std::string("zz-long-name.ini")})
        ASSERT_TRUE(folder.write(name, "x"));
    form().FileListBox1.changeDirectory(folder.path());
    pumpMessages();

    struct Box {
        const char* name;
        HWND window;
        const char* kind;
        std::vector<std::string> texts;
    };
    std::vector<Box> boxes = {{"file list", form().FileListBox1.handle(), "list", {}},
        {"directory list", form().DirectoryListBox1.handle(), "list", {}},
        {"drive box", form().DriveComboBox1.handle(), "combo", {}},
        {"filter box", form().FilterComboBox1.handle(), "combo", {}}};
    const auto& names = form().FileListBox1.list().entries();
    for (std::size_t i = 0; i < names.size(); ++i)
        boxes[0].texts.emplace_back(names[i]);
    for (std::size_t i = 0; i < form().DirectoryListBox1.list().entries().size(); ++i)
        boxes[1].texts.push_back(form().DirectoryListBox1.list().displayText(i));
    for (const auto& entry : form().DriveComboBox1.list().entries())
        boxes[2].texts.push_back(entry.text);
    for (const auto& entry : form().FilterComboBox1.entries())
        boxes[3].texts.push_back(entry.shown);
    ASSERT_EQ(boxes[0].texts.size(), 4U);
    EXPECT_NE(std::find(boxes[0].texts.begin(), boxes[0].texts.end(), big5), boxes[0].texts.end());

    // Through the Unicode messages each row comes whole. Through the ANSI ones the length is the
    // text's in bytes; the text itself Wine 8 hands another process untranslated, in UTF-16, from
    // a standard list box as from these, so only the length is compared there.
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        std::vector<std::string> whole;
        std::vector<std::string> lengths;
        for (const std::string& text : box.texts) {
            whole.push_back(wholeRow(text));
            lengths.push_back(std::to_string(text.size()));
        }
        EXPECT_FALSE(whole.empty());
        EXPECT_EQ(rowsReadByAnotherProgram(box.window, box.kind, "W"), whole);
        std::vector<std::string> ansiLengths;
        for (const std::string& row : rowsReadByAnotherProgram(box.window, box.kind, "A"))
            ansiLengths.push_back(row.substr(0, row.find(' ')));
        EXPECT_EQ(ansiLengths, lengths);
    }
    form().FileListBox1.changeDirectory(Window::folder->path());
    pumpMessages();
}

// Writes `bytes` into a new file at `path`; false when that fails.
bool writeFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(
        path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok
        = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        && written == bytes.size();
    CloseHandle(file);
    return ok;
}

// file_holder.exe, beside this test, holding a file open for reading and sharing only reading
// until it is ended.
class HoldingProgram {
public:
    explicit HoldingProgram(const std::string& path, const std::string& readyFile)
    {
        char self[MAX_PATH + 1] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string program = self;
        program.replace(program.find_last_of('\\') + 1, std::string::npos, "file_holder.exe");
        std::string command
            = "\"" + program + "\" \"" + path + "\" 0x80000000 1 \"" + readyFile + "\"";
        STARTUPINFOA startup {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                nullptr, &startup, &m_process))
            return;
        for (int attempt = 0; attempt < 500 && !m_holding; ++attempt) {
            m_holding = GetFileAttributesA(readyFile.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (!m_holding && WaitForSingleObject(m_process.hProcess, 20) == WAIT_OBJECT_0)
                break;
        }
    }
    ~HoldingProgram()
    {
        if (!m_process.hProcess)
            return;
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, 20000);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
    HoldingProgram(const HoldingProgram&) = delete;
    HoldingProgram& operator=(const HoldingProgram&) = delete;
    [[nodiscard]] bool holding() const { return m_holding; }

private:
    PROCESS_INFORMATION m_process {};
    bool m_holding = false;
};

// "save" on a file that the system refuses to write, as the user does it: the file's row chosen
// in the file list with a key, the text replaced, the button pressed. The error box names the
// file and gives the system's reason (or the stream's write error where the disk runs full during
// the write), and the file keeps its old content.
TEST(FormWindow, a_refused_save_shows_the_reason_in_the_error_box_and_keeps_the_file)
{
    dirpad::testing::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    // with_full_drive.sh maps a small tmpfs of this test's own as a drive.
    const char* fullDrive = std::getenv("DIRPAD_FULL_DRIVE");
    enum class Fault { ReadOnly, Held, DiskFull };
    struct Row {
        const char* name;
        Fault fault;
        std::string folder;
        std::string expected;
    };
    // The message, and the box's full stop where it does not end with one.
    const auto createError = [](const std::string& path, int error) {
        const std::string message = "Cannot create file \"" + path + "\". "
            + dirpad::editor::cutSystemText(dirpad::platform::systemErrorText(error));
        return message.back() == '.' ? message : message + ".";
    };
    std::vector<Row> rows = {
        {"read-only", Fault::ReadOnly, folder.path("read-only"),
            createError(folder.path("read-only\\f.txt"), ERROR_ACCESS_DENIED)},
        {"held by another program", Fault::Held, folder.path("held"),
            createError(folder.path("held\\f.txt"), ERROR_SHARING_VIOLATION)},
    };
    if (fullDrive)
        rows.push_back({"disk full", Fault::DiskFull, std::string(fullDrive) + "\\dirpad",
            "Stream write error."});
    const std::string old = "old text\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = row.folder + "\\f.txt";
        ASSERT_TRUE(CreateDirectoryA(row.folder.c_str(), nullptr));
        ASSERT_TRUE(writeFile(path, old));
        std::unique_ptr<HoldingProgram> holder;
        std::string text = "new text\r\n";
        switch (row.fault) {
        case Fault::ReadOnly:
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case Fault::Held:
            holder = std::make_unique<HoldingProgram>(path, row.folder + "\\ready");
            ASSERT_TRUE(holder->holding());
            break;
        case Fault::DiskFull: {
            // The drive holds 2 MiB: 1.5 MiB of it taken, and a text of 1 MiB to save.
            ASSERT_TRUE(writeFile(row.folder + "\\filler", std::string(1536 << 10, 'x')));
            text.assign(std::size_t {1} << 20, 'n');
            break;
        }
        }
        form().FileListBox1.changeDirectory(row.folder);
        pumpMessages();
        SetFocus(form().FileListBox1.handle());
        SendMessageW(form().FileListBox1.handle(), WM_KEYDOWN, VK_HOME, 1);
        pumpMessages();
        ASSERT_EQ(form().FileListBox1.selectedFilePath(), path);
        form().Memo1.apply(form().Memo1.session().replaceText(text));
        SeenBox seen;
        const DWORD self = GetCurrentThreadId();
        std::thread watcher([&] { seen = watchErrorBox(self); });
        SendMessageA(form().Button2.handle(), BM_CLICK, 0, 0);
        watcher.join();
        EXPECT_EQ(seen.text, row.expected);
        holder.reset();
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        HANDLE file = CreateFileA(
            path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string now(64, '\0');
        DWORD got = 0;
        ReadFile(file, now.data(), static_cast<DWORD>(now.size()), &got, nullptr);
        CloseHandle(file);
        EXPECT_EQ(now.substr(0, got), old);
        // Nothing left beside the file by the save.
        WIN32_FIND_DATAA data {};
        HANDLE find = FindFirstFileA((row.folder + "\\*").c_str(), &data);
        std::vector<std::string> names;
        do {
            if (data.cFileName[0] != '.' || std::strlen(data.cFileName) > 2)
                names.emplace_back(data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        for (const std::string& name : names)
            EXPECT_TRUE(name == "f.txt" || name == "filler" || name == "ready") << name;
        if (row.fault == Fault::DiskFull) {
            DeleteFileA((row.folder + "\\filler").c_str());
            DeleteFileA(path.c_str());
            RemoveDirectoryA(row.folder.c_str());
        }
    }
    form().FileListBox1.changeDirectory(Window::folder->path());
    pumpMessages();
}

// The row that a combo box shows.
std::string shownRow(HWND box)
{
    const LRESULT row = SendMessageA(box, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (row >= 0 && SendMessageA(box, CB_GETLBTEXTLEN, row, 0) < LRESULT {sizeof text})
        SendMessageA(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
    return text;
}

// A removable drive without a medium (B:, wine_drives.sh), chosen in the drive box with its
// letter: no system prompt (the test would hang on one), an error box with the system's reason for
// that drive; the drive box keeps the failed drive, and the working directory stays where it was.
TEST(FormWindow, a_drive_without_a_medium_gives_the_error_box_and_no_prompt)
{
    if (!std::getenv("DIRPAD_WINE_DRIVES"))
        GTEST_SKIP() << "no drive without a medium is mapped";
    HWND box = form().DriveComboBox1.handle();
    // Windows says ERROR_NOT_READY; Wine, whose drive leads nowhere, ERROR_PATH_NOT_FOUND.
    WIN32_FIND_DATAA data {};
    ASSERT_EQ(FindFirstFileA("B:\\*", &data), INVALID_HANDLE_VALUE);
    const int error = static_cast<int>(GetLastError());
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof before, before);
    SetFocus(box);
    SeenBox seen;
    const DWORD self = GetCurrentThreadId();
    std::thread watcher([&] { seen = watchErrorBox(self); });
    SendMessageW(box, WM_CHAR, 'b', 1);
    watcher.join();
    pumpMessages();
    EXPECT_EQ(seen.text, dirpad::platform::ioErrorFromErrno(error).message + ".");
    EXPECT_EQ(shownRow(box), "b:");
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
    SendMessageW(box, WM_CHAR, static_cast<WPARAM>(std::tolower(Window::folder->path()[0])), 1);
    pumpMessages();
    form().FileListBox1.changeDirectory(Window::folder->path());
    pumpMessages();
}

TEST(FormWindow, drive_box_names_each_drive_by_its_letter)
{
    // The rows as the window holds them.
    HWND box = form().DriveComboBox1.handle();
    std::vector<std::string> texts;
    for (LRESULT row = 0; row < SendMessageA(box, CB_GETCOUNT, 0, 0); ++row) {
        const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, row, 0);
        std::vector<char> buffer(static_cast<std::size_t>(std::max<LRESULT>(0, length)) + 1, '\0');
        SendMessageA(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(buffer.data()));
        texts.emplace_back(buffer.data());
    }
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_GE(text.size(), 2U);
        EXPECT_TRUE(text[0] >= 'a' && text[0] <= 'z');
        EXPECT_EQ(text[1], ':');
        EXPECT_EQ(text.find('\\', 0), text.find("\\\\")); // no root, only a remote name
    }
    // The drives that wine_drives.sh maps into the prefix: a floppy, C: with a label,
    // a CD-ROM drive and a RAM disk without one, and a network drive, whose connection Wine does
    // not name (so its entry takes the label text, as a fixed drive's).
    if (!std::getenv("DIRPAD_WINE_DRIVES"))
        return;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "c: [wine-c]"), texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "a:"), texts.end())
        << ::testing::PrintToString(texts);
    for (const char* text : {"r: []", "m: []", "n: []"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
            << text << " in " << ::testing::PrintToString(texts);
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
    dirpad::front_win32::setKeyClock([&now] { return now; });
    auto& box = form().FileListBox1;
    box.changeDirectory(files.path());
    SendMessageW(box.handle(), LB_SETCURSEL, 0, 0);
    SendMessageW(box.handle(), WM_CHAR, 'b', 1);
    now = 10;
    SendMessageW(box.handle(), WM_CHAR, 'b', 1);
    EXPECT_EQ(SendMessageW(box.handle(), LB_GETCURSEL, 0, 0), 2);
    now = 1010;
    SendMessageW(box.handle(), WM_KEYDOWN, VK_BACK, 1);
    EXPECT_EQ(SendMessageW(box.handle(), LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(box.selectedFilePath(), files.path("ba.txt"));
    dirpad::front_win32::setKeyClock({});
    box.changeDirectory(Window::folder->path());
}

// The drive box's keys and typed characters reach the navigator's drive box: type-ahead chooses
// a drive, End the last row, and each drive is left where the user was on it.
TEST(FormWindow, drive_box_keys_reach_its_core)
{
    auto& box = form().DriveComboBox1;
    const auto& entries = box.list().entries();
    ASSERT_GE(entries.size(), 2U);
    const std::string start = form().DirectoryListBox1.directory();
    std::int64_t now = 0;
    dirpad::front_win32::setKeyClock([&now] { return now; });
    const auto typeKey = [&](wchar_t key) {
        now += 1000;
        SendMessageW(box.handle(), WM_CHAR, key, 1);
    };
    const auto chosen = [&] { return box.list().drive().value_or("(none)"); };
    typeKey(L'c');
    EXPECT_EQ(chosen(), "c:\\");
    SendMessageW(box.handle(), WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(chosen(), entries.back().drive);
    EXPECT_EQ(
        SendMessageW(box.handle(), CB_GETCURSEL, 0, 0), static_cast<LRESULT>(entries.size() - 1));
    typeKey(L'c');
    EXPECT_EQ(chosen(), "c:\\");
    // Back on the start's drive, the directory list is where it was.
    typeKey(static_cast<wchar_t>(std::tolower(static_cast<unsigned char>(start[0]))));
    EXPECT_EQ(form().DirectoryListBox1.directory(), start);
    dirpad::front_win32::setKeyClock({});
    form().FileListBox1.changeDirectory(Window::folder->path());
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
    const std::string start = "Exception EOutOfResources in module win32_form_window_test.exe at ";
    EXPECT_EQ(seen.text.substr(0, start.size()), start) << seen.text;
    const std::string end = ".\r\nError creating window.\r\n";
    ASSERT_GE(seen.text.size(), end.size());
    EXPECT_EQ(seen.text.substr(seen.text.size() - end.size()), end) << seen.text;
}

TEST(FormWindow, minimizing_the_form_leaves_the_taskbar_entry_and_restoring_it_shows_the_form)
{
    HWND entry = Window::application->window();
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
    void SetUp() override
    {
        form().Memo1.apply(form().Memo1.session().replaceText("\r\n"));
        SetFocus(memo());
        pumpMessages();
    }
    static HWND memo() { return form().Memo1.handle(); }
    static std::string text() { return form().Memo1.session().text(); }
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
    key(VK_UP);
    key(VK_END);
    key(VK_LEFT);
    key(VK_DELETE);
    EXPECT_EQ(text(), "a\r\n\r\n");
    // A control character types nothing.
    type(L'\x01');
    EXPECT_EQ(text(), "a\r\n\r\n");
}

// The wheel as the view's rules take it: a fine turn still moves a line, Shift and a tilt move
// sideways.
TEST_F(MemoWindow, wheel_scrolls_by_the_views_rules)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += std::string(300, 'x') + "\r\n";
    form().Memo1.apply(form().Memo1.session().replaceText(lines));
    pumpMessages();
    auto& memo1 = form().Memo1;
    const auto wheel = [](UINT message, int delta, WPARAM keys) {
        SendMessageW(memo(), message, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0);
    };
    wheel(WM_MOUSEWHEEL, -WHEEL_DELTA, 0);
    EXPECT_EQ(memo1.firstVisibleLine(), 3U);
    wheel(WM_MOUSEWHEEL, -WHEEL_DELTA / 4, 0);
    EXPECT_EQ(memo1.firstVisibleLine(), 4U);
    wheel(WM_MOUSEWHEEL, WHEEL_DELTA / 4, 0);
    EXPECT_EQ(memo1.firstVisibleLine(), 3U);
    EXPECT_EQ(memo1.horizontalOffset(), 0);
    wheel(WM_MOUSEHWHEEL, WHEEL_DELTA, 0);
    const double tilted = memo1.horizontalOffset();
    EXPECT_GT(tilted, 0);
    wheel(WM_MOUSEWHEEL, -WHEEL_DELTA, MK_SHIFT);
    EXPECT_GT(memo1.horizontalOffset(), tilted);
    EXPECT_EQ(memo1.firstVisibleLine(), 3U);
}

// Pumps the thread's messages until `done` holds or `ms` milliseconds passed; answers `done`.
template <class Done> bool pumpUntil(Done done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) {
        pumpMessages();
        Sleep(10);
    }
    return done();
}

// A drag held above the view goes on selecting and scrolling with the pointer still, as the
// standard edit control's does, and stops with the button.
TEST_F(MemoWindow, a_drag_held_outside_the_view_goes_on_scrolling)
{
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += "line\r\n";
    auto& memo1 = form().Memo1;
    memo1.apply(memo1.session().replaceText(lines));
    memo1.apply(memo1.session().select(50 * 6, 50 * 6));
    pumpMessages();
    const std::uint64_t first = memo1.firstVisibleLine();
    ASSERT_GT(first, 10U);
    SendMessageW(memo(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 5));
    SendMessageW(memo(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(-20)));
    EXPECT_TRUE(pumpUntil([&] { return memo1.firstVisibleLine() + 3 < first; }, 5000));
    SendMessageW(memo(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    const std::uint64_t stopped = memo1.firstVisibleLine();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(memo1.firstVisibleLine(), stopped);
    EXPECT_EQ(std::max(memo1.session().anchor(), memo1.session().caret()), first * 6);
    EXPECT_LT(std::min(memo1.session().anchor(), memo1.session().caret()), (first - 3) * 6);
}

TEST_F(MemoWindow, answers_a_screen_reader_with_its_text_and_selection)
{
    form().Memo1.apply(form().Memo1.session().replaceText("ab" + dirpad::localeCaption("字")));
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

// The windows that raised EVENT_OBJECT_VALUECHANGE for their client object, as a screen reader's
// hook hears them.
std::vector<HWND>& valueChanges()
{
    static std::vector<HWND> heard;
    return heard;
}

void CALLBACK heardValueChange(
    HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        valueChanges().push_back(window);
}

// A screen reader hears a file open in the memo as it hears the text of a standard edit control
// replaced on Windows: the value change of its client object. (Wine's own edit control raises
// none, so the memo is not compared with it here.)
TEST_F(MemoWindow, a_file_that_opens_raises_the_value_change_a_standard_edit_control_raises)
{
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE,
        nullptr, heardValueChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(Window::folder->write("opened.txt", "opened\r\n"));
    valueChanges().clear();
    form().Memo1.loadFromFile(Window::folder->path("opened.txt"));
    pumpMessages();
    EXPECT_NE(std::find(valueChanges().begin(), valueChanges().end(), memo()), valueChanges().end())
        << "the memo";
    UnhookWinEvent(hook);
}

// What edit_reader.exe, a second program, reads from the edit control `window` (its lines).
std::vector<std::string> editAnswers(HWND window)
{
    return linesOfAReader("edit_reader.exe", window, "");
}

// The units of the lines that hold the selection [from, to) of `text` that are not selected,
// their breaks not counted.
std::size_t unselectedOnSelectedLines(const std::wstring& text, std::size_t from, std::size_t to)
{
    const std::size_t before = text.rfind(L'\n', from == 0 ? 0 : from - 1);
    const std::size_t start = before == std::wstring::npos || before >= from ? 0 : before + 1;
    const std::size_t end = std::min(text.find(L'\r', to), text.size());
    return (from - start) + (end - to);
}

// A screen reader reads the memo with the messages of a standard multi-line edit control: from
// another program, every answer is the one a standard EDIT control gives for the same text and
// selection, the selection after EM_SETSEL included.
TEST_F(MemoWindow, answers_the_edit_controls_questions_as_a_standard_edit_control_does)
{
    RECT client {};
    GetClientRect(memo(), &client);
    HWND edit = CreateWindowExW(0, L"EDIT", L"",
        WS_POPUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, 0,
        client.right, client.bottom, form().handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    const std::string big5 = dirpad::localeCaption("中文\r\n功能"); // 功 is A5 5C
    const std::string texts[] = {
        "", "one line", "a\r\nbc\r\ndef", "a\r\nb\r\n", big5, std::string(3000, 'x') + "\r\nend"};
    for (const std::string& text : texts) {
        const std::wstring wide = dirpad::front_win32::widen(text);
        const auto units = static_cast<long long>(wide.size());
        const long long firstBreak
            = static_cast<long long>(std::min(wide.find(L'\r'), wide.size()));
        // Selections as anchor and caret, in units: at the start, in the first line, at its end,
        // at the end of the text, and backwards from the end.
        const long long selections[][2] = {{0, 0}, {std::min(1LL, units), std::min(1LL, units)},
            {firstBreak, firstBreak}, {units, units}, {units, std::min(1LL, units)}};
        for (const auto& chosen : selections) {
            SCOPED_TRACE(hexBytes(text.substr(0, 16)) + " selected " + std::to_string(chosen[0])
                + " to " + std::to_string(chosen[1]));
            auto& session = form().Memo1.session();
            form().Memo1.apply(session.replaceText(text));
            form().Memo1.apply(
                session.select(session.positionOfCharacter(static_cast<std::uint64_t>(chosen[0])),
                    session.positionOfCharacter(static_cast<std::uint64_t>(chosen[1]))));
            SetWindowTextW(edit, wide.c_str());
            SendMessageW(
                edit, EM_SETSEL, static_cast<WPARAM>(chosen[0]), static_cast<LPARAM>(chosen[1]));
            pumpMessages();
            // A line into a buffer with room for less than the line, in this process.
            const auto firstUnits = [](HWND window) {
                wchar_t buffer[8] = {2, 0, 0, 0, 0, 0, 0, 0};
                const LRESULT copied
                    = SendMessageW(window, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer));
                return std::to_string(copied) + " " + std::to_string(buffer[0]) + " "
                    + std::to_string(buffer[1]) + " " + std::to_string(buffer[2]);
            };
            EXPECT_EQ(firstUnits(memo()), firstUnits(edit));
            const std::vector<std::string> expected = editAnswers(edit);
            const std::vector<std::string> answered = editAnswers(memo());
            ASSERT_FALSE(expected.empty());
            // The selection as given, until the answers read it back.
            unsigned long from = static_cast<unsigned long>(std::min(chosen[0], chosen[1]));
            unsigned long to = static_cast<unsigned long>(std::max(chosen[0], chosen[1]));
            for (std::size_t i = 0; i < std::max(expected.size(), answered.size()); ++i) {
                std::string want = i < expected.size() ? expected[i] : "(none)";
                const std::string got = i < answered.size() ? answered[i] : "(none)";
                if (want.rfind("EM_GETSEL", 0) == 0)
                    std::sscanf(want.c_str() + want.find('=') + 1, "%lu %lu", &from, &to);
                // Of the lines that hold a selection, EM_LINELENGTH with -1 counts the units
                // that are not selected; Wine's control counts the first line's length and the
                // selected units instead.
                if (want.rfind("EM_LINELENGTH -1 ", 0) == 0 && from != to)
                    want = "EM_LINELENGTH -1 = "
                        + std::to_string(unselectedOnSelectedLines(wide, from, to));
                EXPECT_EQ(got.substr(0, 300), want.substr(0, 300)) << "answer " << i;
            }
            // Where a character stands, and back: the places depend on the font, so the memo's
            // own answers must agree with each other.
            for (long long unit = 0; unit < std::min(units, 40LL); ++unit) {
                const LRESULT place = SendMessageW(memo(), EM_POSFROMCHAR, unit, 0);
                ASSERT_NE(place, -1);
                const LRESULT hit = SendMessageW(
                    memo(), EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(place) + 1, HIWORD(place) + 1));
                const long long at
                    = wide[static_cast<std::size_t>(unit)] == L'\n' ? unit - 1 : unit;
                EXPECT_EQ(LOWORD(hit), at) << "unit " << unit;
                EXPECT_EQ(HIWORD(hit), SendMessageW(memo(), EM_LINEFROMCHAR, unit, 0));
            }
            EXPECT_EQ(SendMessageW(memo(), EM_POSFROMCHAR, units + 1, 0), -1);
        }
    }
    DestroyWindow(edit);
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
    EXPECT_TRUE(IsDialogMessageW(form().handle(), &message));
    pumpMessages();
    EXPECT_EQ(GetFocus(), form().Button1.handle());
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
    form().Memo1.pasteFromClipboard();
    EXPECT_EQ(text(), bytes + "\r\n");
}

// Puts `units` on the clipboard as another program's CF_UNICODETEXT, then Ctrl+V in the memo.
void pasteUnicodeText(HWND memo, const std::u16string& units)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(memory), units.c_str(), (units.size() + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(memo, WM_KEYDOWN, 'V', 1);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

TEST_F(MemoWindow, pastes_another_programs_unicode_text_in_the_code_page)
{
    // 中文, a break, a lone CR; then a character beyond the plane as a surrogate pair, and a
    // lone surrogate: neither is a character of code page 950, so either refuses the paste.
    struct Row {
        const char* name;
        std::u16string units;
        std::string pasted; // empty: refused, the text as it was
    };
    const Row rows[] = {
        {"Chinese and breaks", u"\u4e2d\u6587\nab\rc",
            dirpad::localeCaption("中文") + "\r\nab\r\nc"},
        {"a surrogate pair", u"\u4e2d\U0001F600", ""},
        {"a lone surrogate", u"\u4e2d\xD800", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form().Memo1.apply(form().Memo1.session().replaceText("[]"));
        form().Memo1.apply(form().Memo1.session().select(1, 1));
        SeenBox seen;
        std::thread watcher;
        if (row.pasted.empty()) {
            const DWORD self = GetCurrentThreadId();
            watcher = std::thread([&] { seen = watchErrorBox(self); });
        }
        pasteUnicodeText(memo(), row.units);
        pumpMessages();
        if (row.pasted.empty()) {
            watcher.join();
            EXPECT_EQ(seen.text,
                "The clipboard text holds characters that the locale's character set cannot "
                "represent.");
            EXPECT_EQ(text(), "[]");
        } else {
            EXPECT_EQ(text(), "[" + row.pasted + "]");
        }
    }
}

// Counts the dark pixels in rows [top, bottom) of the memo painted into a bitmap.
// The texts of the popup menu that `thread` shows, read once it is open; then the key `letter`
// is pressed on it, as the user would.
std::vector<std::string> readMenuThenPress(DWORD thread, WORD letter)
{
    std::vector<std::string> texts;
    for (int attempt = 0; attempt < 500 && texts.empty(); ++attempt) {
        HWND popup = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM found) {
                char name[16] = {};
                GetClassNameA(window, name, sizeof name);
                if (std::string(name) == "#32768" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&popup));
        if (!popup) {
            Sleep(20);
            continue;
        }
        auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            if (GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) > 0)
                texts.emplace_back(text);
        }
    }
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = letter;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    return texts;
}

TEST_F(MemoWindow, editing_menu_speaks_the_users_language_and_its_mnemonics_work)
{
    if (GetACP() != 950)
        GTEST_SKIP() << "the code page is not Big5";
    form().Memo1.apply(form().Memo1.session().replaceText("abc"));
    ASSERT_FALSE(form().Memo1.session().hasSelection());
    RECT place {};
    GetWindowRect(memo(), &place);
    std::vector<std::string> texts;
    const DWORD self = GetCurrentThreadId();
    std::thread watcher([&] { texts = readMenuThenPress(self, 'A'); });
    SendMessageW(memo(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo()),
        MAKELPARAM(place.left + 10, place.top + 10));
    watcher.join();
    pumpMessages();
    std::vector<std::string> expected;
    for (const char* text :
        {"復原(&U)", "剪下(&T)", "複製(&C)", "貼上(&P)", "刪除(&D)", "全選(&A)"})
        expected.push_back(dirpad::localeCaption(text));
    EXPECT_EQ(texts, expected);
    const auto range = form().Memo1.session().selection();
    EXPECT_EQ(form().Memo1.session().text(range.from, range.to), "abc");
}

int darkPixels(HWND window, int top, int bottom)
{
    RECT client {};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    int dark = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = std::max(0, top); y < std::min<int>(bottom, client.bottom); ++y) {
        for (int x = 0; x < client.right; ++x) {
            const std::uint32_t p = pixels[y * client.right + x];
            const int grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (grey < 110)
                ++dark;
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return dark;
}

TEST_F(MemoWindow, paints_the_lines_of_the_text_and_nothing_below)
{
    form().Memo1.apply(form().Memo1.session().replaceText("HELLO WORLD\r\nSECOND\r\n"));
    SetFocus(form().Button1.handle());
    const int pitch = form().Memo1.lineHeight();
    EXPECT_GT(darkPixels(memo(), 0, pitch), 20);
    EXPECT_GT(darkPixels(memo(), pitch, 2 * pitch), 10);
    EXPECT_EQ(darkPixels(memo(), 3 * pitch, 6 * pitch), 0);
}

int horizontalRange(HWND window)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    GetScrollInfo(window, SB_HORZ, &info);
    return info.nMax;
}

// A line of W, wider than its bytes at the average width: the horizontal range grows as the line
// comes into view, with nothing painted yet, and a paint afterwards leaves it as it is.
TEST_F(MemoWindow, scroll_range_follows_a_wide_line_into_view_and_painting_leaves_it)
{
    form().Memo1.apply(form().Memo1.session().replaceText(std::string(100, 'W') + "\r\n"));
    const int estimated = horizontalRange(memo());
    int range = estimated;
    for (int step = 0; step < 1000; ++step) {
        SendMessageW(memo(), WM_HSCROLL, SB_RIGHT, 0);
        const int now = horizontalRange(memo());
        if (now == range)
            break;
        range = now;
    }
    EXPECT_GT(range, estimated);
    EXPECT_GT(darkPixels(memo(), 0, form().Memo1.lineHeight()), 20);
    UpdateWindow(memo());
    pumpMessages();
    EXPECT_EQ(horizontalRange(memo()), range);
}

TEST_F(MemoWindow, a_control_character_shows_a_mark)
{
    form().Memo1.apply(form().Memo1.session().replaceText("\r\n\x01\r\n"));
    SetFocus(form().Button1.handle());
    const int pitch = form().Memo1.lineHeight();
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
    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    pumpMessages();
    ImmReleaseContext(memo(), context);
    EXPECT_EQ(text(), dirpad::localeCaption("字") + "\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Window);
    return RUN_ALL_TESTS();
}
