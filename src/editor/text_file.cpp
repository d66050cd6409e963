#include "editor/text_file.h"

#include "base/exceptions.h"
#include "base/message_text.h"
#include "editor/file_deadline.h"
#include "editor/file_error.h"
#include "editor/text_store.h"
#include "platform/file_io.h"
#include "platform/io_error.h"

#include <optional>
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

// What the file calls of a load hand back.
struct FileRead {
    platform::InterruptedSave cutOff;
    platform::ReadResult read;
    LoadedText text; // empty unless the read is Done
};

FileRead readFile(const std::string& path, const CodePage& page)
{
    FileRead out;
    // A save of this file that was cut off is rolled back before its text is read; where the
    // file changed since, the user learns where the old text is, and the next load goes ahead.
    out.cutOff = platform::recoverInterruptedSave(path);
    if (out.cutOff.changedSince)
        return out;
    // The room behind the bytes lets the rule lengthen the text where it lies; it is address
    // space only, and what the text does not take is handed back. Each step of the read is
    // scanned on a second thread while the next one is read.
    out.text = loadedTextWhileReading(
        [&path](platform::FileBytes& bytes, const platform::ReadProgress& progress) {
            return platform::readWholeFile(path, bytes, platform::ReadRoom::AsMuchAgain, progress);
        },
        page, out.read);
    return out;
}

} // namespace

LoadedText loadText(const std::string& path, const CodePage& page, FileDeadline* deadline)
{
    std::optional<FileRead> done;
    if (deadline == nullptr)
        done.emplace(readFile(path, page));
    else
        done = deadline->run<FileRead>(
            FileAction::Open, absolutePath(path), [path, page] { return readFile(path, page); });
    if (!done)
        throw EFOpenError(fileErrorText(
            FileAction::Open, absolutePath(path), messageText(Message::VolumeGaveNoAnswer)));
    FileRead& file = *done;
    if (file.cutOff.changedSince)
        throw EFOpenError(fileErrorText(
            FileAction::Open, absolutePath(path), cutOffSaveText(file.cutOff.journal)));
    const platform::ReadResult& read = file.read;
    switch (read.stage) {
    case platform::ReadStage::Done:
        break;
    case platform::ReadStage::Open:
        throw EFOpenError(openErrorMessage(path, read.error));
    case platform::ReadStage::Read:
        platform::raiseInOutError(read.error);
    }
    return std::move(file.text);
}

void saveText(const std::string& path, const TextStore& text, FileDeadline* deadline)
{
    if (deadline == nullptr) {
        const std::vector<std::string_view> pieces = text.pieces();
        raiseSaveError(
            path, platform::saveWholeFile(path, std::span<const std::string_view>(pieces)));
        return;
    }
    const std::optional<platform::SaveResult> saved = deadline->run<platform::SaveResult>(
        FileAction::Create, absolutePath(path), [path, snapshot = text.sealedSnapshot()] {
            std::vector<std::string_view> pieces;
            snapshot.forEachRun([&pieces](std::string_view run) { pieces.push_back(run); });
            return platform::saveWholeFile(path, std::span<const std::string_view>(pieces));
        });
    if (!saved)
        throw EWriteError(saveNotConfirmedText(absolutePath(path)));
    raiseSaveError(path, *saved);
}

} // namespace dirpad::editor
