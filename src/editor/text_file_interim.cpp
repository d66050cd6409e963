// Loading into and saving from the text store through the whole-buffer functions, until the
// store's own loader (one pass that reads and indexes) and the gathering save take their place.
// This file goes when they land in text_file.cpp.
#include "editor/text_file.h"

#include <string>
#include <utility>

namespace dirpad {

LoadedText loadText(const std::string& path, const CodePage& page)
{
    LoadedText loaded;
    loaded.bytes = loadTextFile(path, page);
    loaded.lines = indexLines(loaded.bytes.view());
    return loaded;
}

void saveText(const std::string& path, const TextStore& text)
{
    const std::vector<std::string_view> pieces = text.pieces();
    if (pieces.size() == 1) {
        saveTextFile(path, pieces.front());
        return;
    }
    std::string whole;
    whole.reserve(text.size());
    for (std::string_view piece : pieces)
        whole.append(piece);
    saveTextFile(path, whole);
}

} // namespace dirpad
