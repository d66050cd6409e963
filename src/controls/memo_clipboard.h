// The memo and the system's clipboards: a copy gives other programs the decoded text and dirpad
// the exact bytes under a type of its own; a paste prefers those bytes, so a copy and paste
// inside dirpad never changes a byte, and takes any other program's text as Unicode for the
// session to encode. The selection clipboard is served from the session itself, only when a
// program asks.
#pragma once

#include "editor/edit_session.h"

#include <QClipboard>
#include <QPointer>
#include <string>
#include <string_view>

class QMimeData;

namespace dirpad::controls {

// What a clipboard offers to paste.
struct ClipboardContent {
    enum class Kind { Nothing, Bytes, Text };
    Kind kind = Kind::Nothing;
    std::string bytes; // dirpad's own bytes
    std::u32string text; // another program's text
};

// The clipboard data of a copy of `bytes`.
[[nodiscard]] QMimeData* mimeForBytes(std::string_view bytes, const CodePage& page);
[[nodiscard]] ClipboardContent clipboardContent(QClipboard::Mode mode);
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

} // namespace dirpad::controls
