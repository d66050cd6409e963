#include "editor/text_file.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "editor/file_error.h"
#include "editor/text_store.h"
#include "platform/file_io.h"
#include "platform/io_error.h"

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
        throw EWriteError(std::string(messageText(Message::StreamWriteError)));
    }
}

} // namespace

LoadedText loadText(const std::string& path, const CodePage& page)
{
    // A save of this file that was cut off is rolled back before its text is read; where the
    // file changed since, the user learns where the old text is, and the next load goes ahead.
    if (const platform::InterruptedSave cutOff = platform::recoverInterruptedSave(path);
        cutOff.changedSince)
        throw EFOpenError(
            fileErrorText(FileAction::Open, absolutePath(path), cutOffSaveText(cutOff.journal)));
    // The room behind the bytes lets the rule lengthen the text where it lies; it is address
    // space only, and what the text does not take is handed back.
    platform::ReadResult read;
    LoadedText text = loadedTextWhileReading(
        [&](platform::FileBytes& out, const platform::ReadProgress& progress) {
            return platform::readWholeFile(path, out, platform::ReadRoom::AsMuchAgain, progress);
        },
        page, read);
    switch (read.stage) {
    case platform::ReadStage::Done:
        break;
    case platform::ReadStage::Open:
        throw EFOpenError(openErrorMessage(path, read.error));
    case platform::ReadStage::Read:
        platform::raiseInOutError(read.error);
    }
    return text;
}

void saveText(const std::string& path, const TextStore& text)
{
    const std::vector<std::string_view> pieces = text.pieces();
    raiseSaveError(path, platform::saveWholeFile(path, std::span<const std::string_view>(pieces)));
}

} // namespace dirpad::editor
