#include "editor/text_file.h"

#include "editor/file_error.h"
#include "editor/text_format.h"
#include "platform/file_io.h"
#include "shell/exceptions.h"

#include <utility>

namespace dirpad {

platform::FileBytes loadTextFile(const std::string& path, const CodePage& page)
{
    platform::FileBytes bytes;
    if (const int error = platform::readWholeFile(path, bytes))
        throw EFOpenError(openErrorMessage(path, error));
    return textFromFileBytes(std::move(bytes), page);
}

LoadedText loadText(const std::string& path, const CodePage& page)
{
    LoadedText text{loadTextFile(path, page), {}};
    text.lines = indexLines(text.bytes.view());
    return text;
}

void saveText(const std::string& path, const TextStore& text)
{
    std::string bytes;
    for (std::string_view piece : text.pieces())
        bytes.append(piece);
    saveTextFile(path, bytes);
}

void saveTextFile(const std::string& path, std::string_view bytes)
{
    const platform::SaveResult result = platform::saveWholeFile(path, bytes);
    switch (result.stage) {
    case platform::SaveStage::Done:
        return;
    case platform::SaveStage::Create:
        throw EFCreateError(createErrorMessage(path, result.error));
    case platform::SaveStage::Write:
        throw EWriteError("Stream write error");
    }
}

} // namespace dirpad
