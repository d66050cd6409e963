// The load's single scan on any bytes, in a UTF-8 locale: the text and the line index that it
// makes in the file's own buffer equal what the line-break rule and a separate indexing pass
// give, with the byte scan and the character walk, and with or without room behind the bytes.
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

dirpad::platform::FileBytes bufferOf(std::string_view bytes, std::size_t room)
{
    dirpad::platform::FileBytes buffer {
        dirpad::platform::allocateBytes(bytes.size(), room), bytes.size()};
    if (!bytes.empty())
        std::memcpy(buffer.data.get(), bytes.data(), bytes.size());
    return buffer;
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
    const dirpad::editor::LineIndex index = dirpad::editor::indexLines(text);
    for (const std::size_t room : {std::size_t {0}, size}) {
        const dirpad::editor::LoadedText scanned
            = dirpad::editor::loadedTextFromBytes(bufferOf(input, room), *page);
        const dirpad::editor::LoadedText walked
            = dirpad::editor::loadedTextByCharacters(bufferOf(input, room), *page);
        for (const dirpad::editor::LoadedText* loaded : {&scanned, &walked}) {
            FUZZ_CHECK(loaded->bytes.view() == text);
            FUZZ_CHECK(loaded->lines.lfBefore == index.lfBefore);
            FUZZ_CHECK(loaded->lines.longestLine == index.longestLine);
        }
    }
    return 0;
}
