// A second program that asks another program's edit control what a screen reader asks, with the
// Unicode messages, and writes each question and its answer on a line of its own into a file:
// the lines, each line's first character, text and length, the line and the length at every
// character (of a long text, some of them), the selection, and the selection after a few
// EM_SETSEL. Run against a standard EDIT control and against the memo holding the same text and
// selection, the two files must be the same.
//   edit_reader.exe WINDOW OUTPUT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::FILE* out = nullptr;
HWND window = nullptr;

LRESULT ask(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}

void answer(const char* question, long long argument, LRESULT result)
{
    std::fprintf(out, "%s %lld = %lld\n", question, argument, static_cast<long long>(result));
}

// EM_GETLINE into a buffer that says it holds `room` units: the count and the units copied.
void line(long long index, WORD room)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(room) + 8, L'\x2603');
    buffer[0] = static_cast<wchar_t>(room);
    const LRESULT copied
        = ask(EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    std::fprintf(
        out, "EM_GETLINE %lld room %u = %lld", index, room, static_cast<long long>(copied));
    for (long long i = 0; i < copied && i < static_cast<long long>(buffer.size()); ++i)
        std::fprintf(out, " %04x", static_cast<unsigned>(buffer[static_cast<std::size_t>(i)]));
    std::fprintf(out, "\n");
}

void selection(const char* after)
{
    DWORD from = 0xFFFFFFFF;
    DWORD to = 0xFFFFFFFF;
    const LRESULT both
        = ask(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    std::fprintf(out, "EM_GETSEL %s = %lu %lu %lld\n", after, static_cast<unsigned long>(from),
        static_cast<unsigned long>(to), static_cast<long long>(both));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoull(argv[1], nullptr, 16)));
    out = std::fopen(argv[2], "w");
    if (!out)
        return 3;
    const LRESULT length = ask(WM_GETTEXTLENGTH, 0, 0);
    answer("WM_GETTEXTLENGTH", 0, length);
    const LRESULT lines = ask(EM_GETLINECOUNT, 0, 0);
    answer("EM_GETLINECOUNT", 0, lines);
    for (long long i = -1; i <= lines + 1; ++i)
        answer("EM_LINEINDEX", i, ask(EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    // Every character of a short text; of a long one the first and the last few and some
    // between, and past the end.
    for (long long i = -1; i <= length + 2; ++i) {
        if (length > 64 && i > 32 && i < length - 32 && i % 97 != 0)
            continue;
        answer("EM_LINEFROMCHAR", i, ask(EM_LINEFROMCHAR, static_cast<WPARAM>(i), 0));
        answer("EM_LINELENGTH", i, ask(EM_LINELENGTH, static_cast<WPARAM>(i), 0));
    }
    // A buffer with room for every line of the tests. (From another process, Wine hands the
    // control a buffer whose first unit need not be the room that was asked for when it is
    // smaller than the line: a shorter room is asked for in the same process.)
    for (long long i = 0; i <= lines; ++i)
        line(i, 4096);
    answer("EM_GETMODIFY", 0, ask(EM_GETMODIFY, 0, 0));
    answer("EM_CANUNDO", 0, ask(EM_CANUNDO, 0, 0));
    answer("EM_GETFIRSTVISIBLELINE", 0, ask(EM_GETFIRSTVISIBLELINE, 0, 0));
    selection("as given");
    // Selections that a screen reader sets, each read back. A screen reader selects whole
    // characters: an end that would fall between the CR and the LF of a line break is moved past
    // the break.
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    ask(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    const auto whole = [&](long long unit) {
        return unit > 0 && unit < length && text[static_cast<std::size_t>(unit - 1)] == L'\r'
                && text[static_cast<std::size_t>(unit)] == L'\n'
            ? unit + 1
            : unit;
    };
    const long long ends[][2] = {
        {0, -1}, {2, 1}, {1, 1}, {-1, 0}, {length + 5, 1}, {0, 0}, {length, length + 3}, {3, -1}};
    for (const auto& range : ends) {
        const long long start = whole(range[0]);
        const long long end = whole(range[1]);
        ask(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        const std::string after
            = "after EM_SETSEL " + std::to_string(start) + " " + std::to_string(end);
        selection(after.c_str());
        answer("EM_LINEFROMCHAR", -1, ask(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
        answer("EM_LINEINDEX", -1, ask(EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
        answer("EM_LINELENGTH", -1, ask(EM_LINELENGTH, static_cast<WPARAM>(-1), 0));
    }
    std::fclose(out);
    return 0;
}
