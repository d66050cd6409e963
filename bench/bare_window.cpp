// The start-up floor of each system's window toolkit: one empty top-level window of the form's
// size, shown, then the event loop until the window is closed. bench/win32_window.py times it
// beside dirpad's own start, so that what Wine costs for any window can be told from dirpad's.
//   bare_window              (a QWidget on Linux, a window of a registered class on Windows)
//   bare_window --controls   the same with the toolkit's own controls of the kinds the form
//                            holds, empty: two lists, two drop-down lists, two buttons, a label
//                            and a text area (on Windows with the program's manifest, so the
//                            system's common controls of version 6 as the program has them)
#ifdef _WIN32
#include <cstring>
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareWindow";
    if (RegisterClassW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(0, L"BareWindow", L"bare", WS_OVERLAPPEDWINDOW, 192, 107, 544,
        375, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    if (std::strstr(commandLine, "--controls") != nullptr) {
        struct Child {
            const char* windowClass;
            DWORD style;
            int x, y, width, height;
        };
        const Child children[] = {
            {"EDIT", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | WS_BORDER, 0, 0, 313, 320},
            {"STATIC", SS_LEFT, 0, 323, 313, 13},
            {"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 320, 0, 209, 200},
            {"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 320, 24, 209, 97},
            {"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 320, 124, 209, 161},
            {"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 320, 288, 209, 200},
            {"BUTTON", BS_PUSHBUTTON, 320, 314, 100, 25},
            {"BUTTON", BS_PUSHBUTTON, 429, 314, 100, 25},
        };
        for (const Child& child : children) {
            CreateWindowExA(0, child.windowClass, "", WS_CHILD | WS_VISIBLE | child.style, child.x,
                child.y, child.width, child.height, window, nullptr, instance, nullptr);
        }
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
#else
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(192, 107, 544, 375);
    window.setWindowTitle("bare");
    if (argc > 1 && std::strcmp(argv[1], "--controls") == 0) {
        (new QPlainTextEdit(&window))->setGeometry(0, 0, 313, 320);
        (new QLabel(&window))->setGeometry(0, 323, 313, 13);
        (new QComboBox(&window))->setGeometry(320, 0, 209, 20);
        (new QListWidget(&window))->setGeometry(320, 24, 209, 97);
        (new QListWidget(&window))->setGeometry(320, 124, 209, 161);
        (new QComboBox(&window))->setGeometry(320, 288, 209, 20);
        (new QPushButton(&window))->setGeometry(320, 314, 100, 25);
        (new QPushButton(&window))->setGeometry(429, 314, 100, 25);
    }
    window.show();
    return QApplication::exec();
}
#endif
