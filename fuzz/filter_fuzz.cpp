// The filter parser on any text, in the C locale and in Big5 when it is installed (where a trail
// byte may equal "|"): the entries hold no "|" character, and put back together with "|" they
// give the text, less at most a last shown text that had no mask.
#include "fuzz_check.h"
#include "navigator/filter.h"

#include <clocale>
#include <cstdint>
#include <string>

using dirpad::CodePage;

namespace {

const CodePage* page = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Big5 is the harder case; the C locale is the fallback where it is not installed.
    if (!std::setlocale(LC_ALL, "zh_TW.BIG5"))
        std::setlocale(LC_ALL, "C");
    static const CodePage current = CodePage::current();
    page = &current;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view filter(reinterpret_cast<const char*>(data), size);
    const auto entries = dirpad::navigator::parseFilter(filter, *page);

    std::string rebuilt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(page->findChar(entries[i].shown, '|') == std::string::npos);
        FUZZ_CHECK(page->findChar(entries[i].mask, '|') == std::string::npos);
        if (i)
            rebuilt += '|';
        rebuilt += entries[i].shown + '|' + entries[i].mask;
    }
    FUZZ_CHECK(filter.substr(0, rebuilt.size()) == rebuilt);
    const std::string_view rest = filter.substr(rebuilt.size());
    if (entries.empty()) {
        FUZZ_CHECK(page->findChar(filter, '|') == std::string::npos);
    } else if (!rest.empty()) {
        // What is left is "|" and a shown text without a mask, which is dropped.
        FUZZ_CHECK(rest.front() == '|');
        FUZZ_CHECK(page->findChar(filter, '|', rebuilt.size() + 1) == std::string::npos);
    }
    return 0;
}
