#include "editor/text_format.h"

#include "editor/loaded_text.h"

#include <cstring>
#include <utility>

namespace dirpad::editor {

std::string textFromFileBytes(std::string_view bytes, const CodePage& page)
{
    // No character of a locale's code set holds a NUL byte, so cutting first gives the same text
    // as applying the rule to every byte and cutting afterwards, without the wasted copy.
    const std::string_view kept = cutAtNul(bytes);
    platform::FileBytes buffer {platform::allocateBytes(kept.size()), kept.size()};
    if (!kept.empty())
        std::memcpy(buffer.data.get(), kept.data(), kept.size());
    return std::string(textFromFileBytes(std::move(buffer), page).view());
}

platform::FileBytes textFromFileBytes(platform::FileBytes bytes, const CodePage& page)
{
    return loadedTextFromBytes(std::move(bytes), page).bytes;
}

} // namespace dirpad::editor
