// Another program's text read from a clipboard by the memo itself, a part at a time from the
// event loop, so that a transfer takes as long as it needs while the window keeps answering:
// each part is made into the editor's bytes as it arrives (editor/pasted_text.h). The wait
// cursor shows while it lasts. The program that holds the clipboard may keep silent for 30 s at
// a time before the transfer counts as failed; a transfer that keeps coming is never cut.
//
// One kind of transfer a system: an X selection (controls/x_clipboard.h) and the Wayland
// clipboard (controls/wayland_clipboard.h).
#pragma once

#include "controls/wait_cursor.h"
#include "editor/pasted_text.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

class QWindow;

namespace dirpad::front_qt {

class ClipboardTransfer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Text, // another program's text, in text()
        Bytes, // another dirpad's bytes, in bytes()
        Nothing, // no program holds the clipboard, or it offers no text
        Failed, // the program that holds it stopped answering or gave up
        OutOfMemory,
        GivenUp, // Esc, pressed while the memo waited for the text
    };
    using Done = std::function<void(Outcome)>;

    ~ClipboardTransfer() override = default;
    ClipboardTransfer(const ClipboardTransfer&) = delete;
    ClipboardTransfer& operator=(const ClipboardTransfer&) = delete;
    ClipboardTransfer(ClipboardTransfer&&) = delete;
    ClipboardTransfer& operator=(ClipboardTransfer&&) = delete;

    // From now on, Esc pressed in `window` (the memo's top-level window) gives the transfer up,
    // while the window handles no keys of its own. The window still gets the key afterwards.
    virtual void giveUpOnEscapeIn(QWindow& window) = 0;

    [[nodiscard]] editor::PastedText& text() { return m_text; }
    [[nodiscard]] std::string& bytes() { return m_bytes; }

protected:
    // The formats of the data that a transfer reads.
    enum class Format { DirpadBytes, Utf8, Latin1 };

    ClipboardTransfer(editor::PastedText text, Done done);

    // The next part of the data. Throws std::bad_alloc when the memory has no room for it.
    void take(Format format, std::string_view part);
    // The program that holds the clipboard answered: its patience starts again.
    void heardFrom() { m_patience.start(); }
    // Tells `done` from here, once; the receiver may destroy this object.
    void end(Outcome outcome);
    // Tells `done` from the event loop, as every other end.
    void endSoon(Outcome outcome);
    [[nodiscard]] bool ended() const { return m_ended; }
    // Called once when the transfer ends, before `done`.
    virtual void stop() { }

private:
    QTimer m_patience;
    WaitCursor m_waitCursor;
    editor::PastedText m_text;
    std::string m_bytes;
    Done m_done;
    bool m_ended = false;
};

} // namespace dirpad::front_qt
