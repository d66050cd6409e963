// The memo and the system's clipboards. A copy hands the clipboard a snapshot of the selected
// bytes, which costs nothing however much is selected; the text is made only when a program asks
// for it: the exact bytes under a type of dirpad's own, UTF-8 plain text for everyone else. A
// paste inside this program takes the snapshot itself, so that a copy and paste never changes a
// byte nor copies one; another dirpad's bytes come as bytes, and any other program's text as
// UTF-8 for the session to encode. On an X server and on Wayland another program's text is read
// by the memo itself (controls/clipboard_transfer.h), so that a transfer of any size comes whole.
// The selection clipboard is served from the session itself, only when a program asks.
#pragma once

#include "controls/clipboard_transfer.h"
#include "editor/edit_session.h"
#include "editor/memo_controller.h"

#include <QClipboard>
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

class QMimeData;

namespace dirpad::front_qt {

// What a clipboard holds to paste, read part by part in the order that the editor asks.
class ClipboardReading final : public editor::ClipboardParts {
public:
    explicit ClipboardReading(QClipboard::Mode mode);

    Held ownCopy(editor::TextSnapshot& copy) override;
    Held exactBytes(std::string& bytes) override;
    Held text(editor::PastedText& text) override;
    // Qt's clipboard has no text in the code set apart from its plain text.
    Held codePageBytes(std::string& /*bytes*/) override { return Held::No; }

private:
    const QMimeData* m_data;
};

// The clipboard data of a copy.
[[nodiscard]] QMimeData* mimeForCopy(editor::TextSnapshot copied, const CodePage& page);
// Starts reading `mode`'s clipboard into `text` when another program holds it and the memo reads
// it itself (controls/clipboard_transfer.h), on an X server or on Wayland; else nothing.
[[nodiscard]] std::unique_ptr<ClipboardTransfer> startReading(
    QClipboard::Mode mode, editor::PastedText text, ClipboardTransfer::Done done);
// Does the clipboard hold something to paste?
[[nodiscard]] bool clipboardHasContent();

// Offers the session's selection to the system's selection clipboard, while `owner` lives.
class SelectionOffer {
public:
    SelectionOffer(const QObject& owner, const editor::EditSession& session)
        : m_owner(&owner)
        , m_session(session)
    {
    }
    // Offers the current selection, when there is one and the system has a selection clipboard.
    void publish();

private:
    QPointer<const QObject> m_owner;
    const editor::EditSession& m_session;
    // What was given to the selection clipboard, while it is there.
    QPointer<QMimeData> m_data;
};

} // namespace dirpad::front_qt
