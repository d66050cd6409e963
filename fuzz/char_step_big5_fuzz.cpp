// Character stepping under Big5, where a trail byte may be "\" or "|". Without the zh_TW.BIG5
// locale the target says so once and checks nothing.
#include "char_step.h"

#include <clocale>
#include <cstdint>
#include <cstdio>

namespace {
const dirpad::CodePage* page = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::setlocale(LC_ALL, "zh_TW.BIG5")) {
        std::fprintf(
            stderr, "fuzz_char_step_big5: SKIPPED, the zh_TW.BIG5 locale is not installed\n");
        return 0;
    }
    static const dirpad::CodePage big5 = dirpad::CodePage::current();
    page = &big5;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (page)
        checkCharacterStepping({reinterpret_cast<const char*>(data), size}, *page);
    return 0;
}
