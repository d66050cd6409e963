// A second program that reads the rows of another program's list box or combo box as a screen
// reader does, with the ANSI or the Unicode messages: for each row its length, the length that
// the text message answered and the text's bytes (UTF-16LE for Unicode) in hexadecimal, one row
// a line, into a file.
//   row_reader.exe WINDOW list|combo A|W OUTPUT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const auto window
        = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoull(argv[1], nullptr, 16)));
    const bool list = std::string(argv[2]) == "list";
    const UINT count = list ? LB_GETCOUNT : CB_GETCOUNT;
    const UINT length = list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
    const UINT text = list ? LB_GETTEXT : CB_GETLBTEXT;
    const bool wide = std::string(argv[3]) == "W";
    std::FILE* out = std::fopen(argv[4], "w");
    if (!out)
        return 3;
    const auto send = wide ? SendMessageW : SendMessageA;
    const std::size_t unit = wide ? sizeof(wchar_t) : 1;
    const LRESULT rows = send(window, count, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) {
        const LRESULT size = send(window, length, static_cast<WPARAM>(row), 0);
        // Room for the answer and its NUL, and more, so that a text longer than told shows.
        std::vector<char> buffer((static_cast<std::size_t>(size < 0 ? 0 : size) + 1) * unit + 64);
        const LRESULT got
            = send(window, text, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data()));
        std::fprintf(out, "%ld %ld ", static_cast<long>(size), static_cast<long>(got));
        for (std::size_t i = 0; i + unit <= buffer.size(); i += unit) {
            if (buffer[i] == '\0' && (unit == 1 || buffer[i + 1] == '\0'))
                break;
            for (std::size_t k = 0; k < unit; ++k)
                std::fprintf(out, "%02x", static_cast<unsigned char>(buffer[i + k]));
        }
        std::fprintf(out, "\n");
    }
    std::fclose(out);
    return 0;
}
