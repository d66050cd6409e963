// Another program's text read from the Wayland clipboard by the memo itself
// (controls/clipboard_transfer.h). The toolkit's own reading gives up after a second's pause of
// the program that offers the text, and then hands back nothing. So the memo follows the
// clipboard's offers itself, on an event queue of its own on the toolkit's connection, with a
// seat and a data device of its own, and reads the offer's pipe a part at a time; Esc comes to
// its own keyboard of that seat.
//
// Another dirpad's exact bytes are asked for first, then UTF-8 plain text, then STRING as
// Latin-1.
#pragma once

#include "controls/clipboard_transfer.h"

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace dirpad::front_qt {

class WaylandClipboardTransfer : public ClipboardTransfer {
    Q_OBJECT

public:
    // Starts following the clipboard's offers, once, when this program runs on Wayland; the
    // offer of the moment comes when the window gets the keyboard, so it is called early.
    static void follow();
    // Starts reading the clipboard's offer into `text`; `done` is called once from the event
    // loop when it ends, unless the transfer is destroyed before. Nothing when this program does
    // not run on Wayland, or the compositor has no clipboard for it.
    [[nodiscard]] static std::unique_ptr<WaylandClipboardTransfer> start(
        editor::PastedText text, Done done);
    ~WaylandClipboardTransfer() override;
    WaylandClipboardTransfer(const WaylandClipboardTransfer&) = delete;
    WaylandClipboardTransfer& operator=(const WaylandClipboardTransfer&) = delete;
    WaylandClipboardTransfer(WaylandClipboardTransfer&&) = delete;
    WaylandClipboardTransfer& operator=(WaylandClipboardTransfer&&) = delete;

    void giveUpOnEscapeIn(QWindow& window) override;

private:
    WaylandClipboardTransfer(editor::PastedText text, Done done);
    bool begin();
    void readSome();
    void pipeEnded();
    void checkOffer();
    // What a transfer whose pipe has ended has brought.
    [[nodiscard]] Outcome arrived() const;
    void stop() override;

    int m_pipe = -1;
    // What one read takes from the pipe, made at the first.
    std::vector<char> m_buffer;
    Format m_format = Format::Utf8;
    // The clipboard's offer that is read (ClipboardWatch::generation), and the bytes it gave.
    std::uint64_t m_generation = 0;
    std::uint64_t m_received = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Takes the keyboard's events from the queue while the transfer waits for them.
    QTimer m_keys;
    // Watches an offer whose pipe ended empty (pipeEnded).
    QTimer m_offerCheck;
    int m_offerChecks = 0;
    bool m_listening = false;
};

} // namespace dirpad::front_qt
