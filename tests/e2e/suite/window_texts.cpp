// A second program that writes the texts of the visible top-level windows and of their controls,
// as a screen reader reaches them, into a file, one a line, fields split by tabs:
//   top    HWND  TITLE
//   child  HWND  PARENT  CLASS  LEFT,TOP,WIDTH,HEIGHT  TEXT       (place in the parent's client
//   area) row    HWND  INDEX   TEXT                                    (the rows of a combo box)
// Texts are the ANSI bytes in hexadecimal.
//   window_texts.exe OUTPUT
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::FILE* out = nullptr;

void writeHex(const std::string& text)
{
    for (const char c : text)
        std::fprintf(out, "%02x", static_cast<unsigned char>(c));
}

// Text from the Unicode messages, turned into the ANSI code page here: Wine passes the ANSI ones
// between processes without turning the text into ANSI.
std::string ansi(const std::vector<wchar_t>& buffer, LRESULT got)
{
    const int units = static_cast<int>(got < 0 ? 0 : got);
    std::string text(static_cast<std::size_t>(units) * 2 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, buffer.data(), units, text.data(),
        static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(static_cast<std::size_t>(bytes < 0 ? 0 : bytes));
    return text;
}

// The text that a screen reader asks an editor for: GetWindowText answers only the caption of
// another program's window.
void writeEditText(HWND child)
{
    const LRESULT length = SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length < 0 ? 0 : length) + 1);
    const LRESULT got = SendMessageW(child, WM_GETTEXT, static_cast<WPARAM>(buffer.size()),
        reinterpret_cast<LPARAM>(buffer.data()));
    std::fprintf(out, "text\t%p\t", static_cast<void*>(child));
    writeHex(ansi(buffer, got));
    std::fprintf(out, "\n");
}

void writeSelectedRow(HWND child)
{
    const LRESULT row = SendMessageW(child, LB_GETCURSEL, 0, 0);
    std::string text;
    if (row >= 0) {
        const LRESULT size = SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        std::vector<wchar_t> buffer(static_cast<std::size_t>(size < 0 ? 0 : size) + 1);
        text = ansi(buffer,
            SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(buffer.data())));
    }
    std::fprintf(out, "selected\t%p\t%ld\t", static_cast<void*>(child), static_cast<long>(row));
    writeHex(text);
    std::fprintf(out, "\n");
}

std::string windowText(HWND window)
{
    std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 2);
    const int got = GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<std::size_t>(got < 0 ? 0 : got));
}

BOOL CALLBACK onChild(HWND child, LPARAM parentValue)
{
    const auto parent = reinterpret_cast<HWND>(parentValue);
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    RECT rect {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    std::fprintf(out, "child\t%p\t%p\t%s\t%ld,%ld,%ld,%ld\t", static_cast<void*>(child),
        static_cast<void*>(parent), className, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top);
    writeHex(windowText(child));
    std::fprintf(out, "\n");
    if (std::string(className) == "ListBox")
        writeSelectedRow(child);
    else if (std::string(className) != "ComboBox")
        writeEditText(child);
    if (std::string(className) == "ComboBox") {
        const LRESULT rows = SendMessageW(child, CB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < rows; ++row) {
            const LRESULT size = SendMessageW(child, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
            std::vector<wchar_t> buffer(static_cast<std::size_t>(size < 0 ? 0 : size) + 1);
            const LRESULT got = SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(buffer.data()));
            std::fprintf(out, "row\t%p\t%ld\t", static_cast<void*>(child), static_cast<long>(row));
            writeHex(ansi(buffer, got));
            std::fprintf(out, "\n");
        }
    }
    return TRUE;
}

BOOL CALLBACK onTop(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    std::fprintf(out, "top\t%p\t", static_cast<void*>(window));
    writeHex(windowText(window));
    std::fprintf(out, "\n");
    EnumChildWindows(window, onChild, reinterpret_cast<LPARAM>(window));
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    out = std::fopen(argv[1], "w");
    if (!out)
        return 3;
    EnumWindows(onTop, 0);
    std::fclose(out);
    return 0;
}
