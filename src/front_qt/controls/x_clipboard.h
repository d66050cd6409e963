// Another program's text read from an X selection (the clipboard or the primary selection) by
// the memo itself, on a connection of its own to the X server (controls/clipboard_transfer.h): a
// large text comes in increments (INCR), and the connection is served from the event loop.
//
// Another dirpad's exact bytes are asked for first, then UTF8_STRING, then UTF-8 plain text,
// then STRING as Latin-1.
#pragma once

#include "controls/clipboard_transfer.h"

#include <QClipboard>
#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace dirpad::front_qt {

class XClipboardTransfer : public ClipboardTransfer {
    Q_OBJECT

public:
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

    void giveUpOnEscapeIn(QWindow& window) override;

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
    void stop() override;

    xcb_connection_t* m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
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
};

} // namespace dirpad::front_qt
