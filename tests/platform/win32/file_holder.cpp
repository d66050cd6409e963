// A second program that holds a file open with a given access and sharing mode until it is told
// to let go: file_io_test starts it to play "another program has the file open".
//   file_holder PATH ACCESS SHARE READY-EVENT RELEASE-EVENT
// The whole-program script, which has no events to hand, names a file instead that is made once
// the file is open; the holder then holds it until it is ended.
//   file_holder PATH ACCESS SHARE READY-FILE
#include <cstdlib>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 5)
        return 2;
    const auto access = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0));
    const auto share = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
    HANDLE file = CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    if (argc == 5) {
        HANDLE ready = CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready == INVALID_HANDLE_VALUE)
            return 4;
        CloseHandle(ready);
        Sleep(INFINITE);
    }
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[4]);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[5]);
    if (!ready || !release)
        return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    CloseHandle(file);
    return 0;
}
