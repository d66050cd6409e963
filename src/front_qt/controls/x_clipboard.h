// Another program's text read from an X selection (the clipboard or the primary selection) by
// the memo itself, on a connection of its own to the X server, so that a transfer takes as long
// as it needs: a large text comes in increments (INCR), each made into the editor's bytes as it
// arrives (editor/pasted_text.h), and the window keeps answering in between, since the
// connection is served from the event loop. The wait cursor shows while it lasts.
//
// Another dirpad's exact bytes are asked for first, then UTF8_STRING, then UTF-8 plain text,
// then STRING as Latin-1.
#pragma once

#include "controls/wait_cursor.h"
#include "editor/pasted_text.h"

#include <QClipboard>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;
struct xcb_connection_t;

namespace dirpad::controls {

class XClipboardTransfer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Text, // another program's text, in text()
        Bytes, // another dirpad's bytes, in bytes()
        Nothing, // no program holds the selection, or it offers no text
        Failed, // the program that holds it stopped answering or gave up
        OutOfMemory,
        GivenUp, // Esc, pressed while the memo waited for the text
    };
    using Done = std::function<void(Outcome)>;

    // Starts reading `mode`'s selection, as it is held by another program, into `text`; `done`
    // is called once from the event loop when it ends, unless the transfer is destroyed before.
    // Nothing when this program does not run on an X server that it can reach.
    [[nodiscard]] static std::unique_ptr<XClipboardTransfer> start(
        QClipboard::Mode mode, editor::PastedText text, Done done);
    ~XClipboardTransfer() override;
    XClipboardTransfer(const XClipboardTransfer&) = delete;
    XClipboardTransfer& operator=(const XClipboardTransfer&) = delete;
    XClipboardTransfer(XClipboardTransfer&&) = delete;
    XClipboardTransfer& operator=(XClipboardTransfer&&) = delete;

    // From now on, Esc pressed in the X window `window` (the memo's top-level window) gives the
    // transfer up. The window still gets the key, and handles it once it handles keys again.
    void giveUpOnEscapeIn(std::uint32_t window);

    [[nodiscard]] editor::PastedText& text() { return m_text; }
    [[nodiscard]] std::string& bytes() { return m_bytes; }

private:
    XClipboardTransfer(xcb_connection_t* connection, editor::PastedText text, Done done);
    bool begin(QClipboard::Mode mode);
    void serve();
    // One event of the connection, as xcb hands it over.
    void handle(const void* event);
    void request();
    void received(std::uint32_t property);
    void readIncrement();
    void take(std::uint32_t type, const char* data, std::size_t size);
    // What a transfer that has ended well has brought.
    [[nodiscard]] Outcome arrived() const;
    void end(Outcome outcome);

    xcb_connection_t* m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_patience;
    WaitCursor m_waitCursor;
    editor::PastedText m_text;
    std::string m_bytes;
    Done m_done;
    std::uint32_t m_window = 0;
    std::uint32_t m_selection = 0;
    std::uint32_t m_owner = 0; // the window of the program that holds the selection
    std::uint32_t m_property = 0;
    std::uint32_t m_incrAtom = 0;
    // The key code of Esc, once the transfer listens for it.
    std::uint32_t m_escape = 0;
    // The formats asked for, best first, and the one asked for now.
    std::uint32_t m_targets[4] = {};
    std::size_t m_target = 0;
    // The format that the data came in, once it comes.
    std::size_t m_format = 0;
    bool m_formatKnown = false;
    bool m_incremental = false;
    bool m_ended = false;
};

} // namespace dirpad::controls
