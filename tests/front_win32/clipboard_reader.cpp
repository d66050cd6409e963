// A second program that writes what the clipboard holds as CF_TEXT, in hexadecimal, into a file:
// what another program would paste.
//   clipboard_reader.exe OUTPUT
#include <cstdio>
#include <cstring>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 3;
    int code = 4;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const auto* text = static_cast<const char*>(GlobalLock(data))) {
                for (std::size_t i = 0; text[i] != '\0'; ++i)
                    std::fprintf(out, "%02x", static_cast<unsigned char>(text[i]));
                GlobalUnlock(data);
                code = 0;
            }
        }
        CloseClipboard();
    }
    std::fclose(out);
    return code;
}
