// Character stepping under UTF-8.
#include "char_step.h"

#include <clocale>
#include <cstdint>

namespace {
const dirpad::CodePage* page = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    // Built after the locale is set, and static so that the pointer in page outlives this call.
    static const dirpad::CodePage utf8 = dirpad::CodePage::current();
    page = &utf8;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer runs the initializer before any input, so page is already set here.
    checkCharacterStepping({reinterpret_cast<const char*>(data), size}, *page);
    return 0;
}
