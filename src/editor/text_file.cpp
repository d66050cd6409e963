#include "editor/text_file.h"

#include "base/exceptions.h"
#include "editor/file_error.h"
#include "editor/text_store.h"
#include "platform/file_io.h"

#include <span>
#include <utility>

namespace dirpad::editor {

namespace {

void raiseSaveError(const std::string& path, const platform::SaveResult& result)
{
    switch (result.stage) {
    case platform::SaveStage::Done:
        return;
    case platform::SaveStage::Create:
        throw EFCreateError(createErrorMessage(path, result.error));
    case platform::SaveStage::Write:
        throw EWriteError("Stream write error");
    }
}

} // namespace

LoadedText loadText(const std::string& path, const CodePage& page)
{
    platform::FileBytes bytes;
    // The room behind the bytes lets the rule lengthen the text where it lies; it is address
    // space only, and what the text does not take is handed back.
    if (const int error = platform::readWholeFile(path, bytes, platform::ReadRoom::AsMuchAgain))
        throw EFOpenError(openErrorMessage(path, error));
    return loadedTextFromBytes(std::move(bytes), page);
}

void saveText(const std::string& path, const TextStore& text)
{
    const std::vector<std::string_view> pieces = text.pieces();
    raiseSaveError(path, platform::saveWholeFile(path, std::span<const std::string_view>(pieces)));
}

} // namespace dirpad::editor
