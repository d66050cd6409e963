// A save that is cut off at a given step: file_io_test starts it to play "the program was ended
// in the middle of a save". It saves SIZE bytes of 'n' into PATH and ends itself at once, as
// TerminateProcess does, when the save completes step STEP; exit code 9 means it was ended there,
// 0 that the save ran to its end first.
//   journal_saver PATH STEP SIZE
#include "platform/file_io.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

int g_stopAt = 0;

void endAtStep(int step)
{
    if (step == g_stopAt)
        TerminateProcess(GetCurrentProcess(), 9);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    g_stopAt = std::atoi(argv[2]);
    const std::string text(std::strtoull(argv[3], nullptr, 10), 'n');
    dirpad::platform::setSaveStepHook(endAtStep);
    return dirpad::platform::saveWholeFile(argv[1], text).stage == dirpad::platform::SaveStage::Done
        ? 0
        : 1;
}
