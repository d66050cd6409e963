// A save that is cut off at a given step: file_io_test starts it to play "the program was ended
// in the middle of a save". It saves SIZE bytes of 'n' into PATH and ends itself at once, as
// TerminateProcess does, when the save completes step STEP; exit code 9 means it was ended there,
// 0 that the save ran to its end first, 1 that it failed, and then it writes the system's error
// code on its output. Given a WAIT-FILE, it makes that file at the step instead and waits there
// for a kill from outside (save_faults.sh); step 0 is never reached. STEP -1 saves nothing and
// does what a load does first: it rolls back a save of PATH that was cut off.
//   journal_saver PATH STEP SIZE [WAIT-FILE]
#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

int g_stopAt = 0;
const char* g_waitFile = nullptr;

void endAtStep(int step)
{
    if (step != g_stopAt)
        return;
    if (g_waitFile == nullptr)
        TerminateProcess(GetCurrentProcess(), 9);
    HANDLE mark = CreateFileA(g_waitFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
    Sleep(INFINITE);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    g_stopAt = std::atoi(argv[2]);
    g_waitFile = argc == 5 ? argv[4] : nullptr;
    if (g_stopAt == -1) {
        (void)dirpad::platform::recoverInterruptedSave(argv[1]);
        return 0;
    }
    const std::string text(std::strtoull(argv[3], nullptr, 10), 'n');
    dirpad::platform::setSaveStepHook(endAtStep);
    const dirpad::platform::SaveResult saved = dirpad::platform::saveWholeFile(argv[1], text);
    if (saved.stage == dirpad::platform::SaveStage::Done)
        return 0;
    std::printf("%d\n", saved.error);
    return 1;
}
