// The line-break rule on any bytes, in a UTF-8 locale: the editor's text never holds a NUL or a
// lone CR or LF, the rule is idempotent, a text whose breaks are all CR LF passes unchanged, and
// the fast byte scan agrees with the character walk and with the buffer form used for files.
#include "editor/loaded_text.h"
#include "editor/text_format.h"
#include "fuzz_check.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

using dirpad::CodePage;

namespace {

const CodePage* page = nullptr;

bool breaksAreAllCrLf(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    static const CodePage utf8 = CodePage::current();
    page = &utf8;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = dirpad::editor::textFromFileBytes(input, *page);

    FUZZ_CHECK(text.find('\0') == std::string::npos);
    FUZZ_CHECK(breaksAreAllCrLf(text));
    FUZZ_CHECK(dirpad::editor::textFromFileBytes(text, *page) == text);

    const std::string_view kept = dirpad::editor::cutAtNul(input);
    FUZZ_CHECK(kept.size() <= input.size() && input.substr(0, kept.size()) == kept);
    FUZZ_CHECK(kept.find('\0') == std::string_view::npos);
    if (breaksAreAllCrLf(kept))
        FUZZ_CHECK(text == kept);

    // Bytes are only ever added (a CR or LF to complete a break), never dropped or changed.
    FUZZ_CHECK(text.size() >= kept.size());
    std::string withoutBreaks, keptWithoutBreaks;
    for (char c : text)
        if (c != '\r' && c != '\n')
            withoutBreaks += c;
    for (char c : kept)
        if (c != '\r' && c != '\n')
            keptWithoutBreaks += c;
    FUZZ_CHECK(withoutBreaks == keptWithoutBreaks);

    dirpad::platform::FileBytes buffer;
    buffer.data = dirpad::platform::allocateBytes(size);
    if (size != 0)
        std::memcpy(buffer.data.get(), data, size);
    buffer.size = size;
    const dirpad::platform::FileBytes converted
        = dirpad::editor::textFromFileBytes(std::move(buffer), *page);
    FUZZ_CHECK(converted.view() == text);

    dirpad::platform::FileBytes walked {dirpad::platform::allocateBytes(size), size};
    if (size != 0)
        std::memcpy(walked.data.get(), data, size);
    FUZZ_CHECK(
        dirpad::editor::loadedTextByCharacters(std::move(walked), *page).bytes.view() == text);
    return 0;
}
