/*
 * Gathers the parts of a clipboard transfer as raw bytes or as text, and reports a single outcome
 * through the callback, be it the transfer's own or the timer's failure.
 */
#include "controls/clipboard_transfer.h"

#include "platform/memory_room.h"

#include <algorithm>
#include <utility>

namespace dirpad::front_qt {

namespace {

constexpr int kPatienceMs = 30000;

} // namespace

ClipboardTransfer::ClipboardTransfer(editor::PastedText text, Done done)
    : m_text(std::move(text))
    , m_done(std::move(done))
{
    m_patience.setSingleShot(true);
    m_patience.setInterval(kPatienceMs);
    connect(&m_patience, &QTimer::timeout, this, [this] { end(Outcome::Failed); });
}

void ClipboardTransfer::take(Format format, std::string_view part)
{
    switch (format) {
    case Format::DirpadBytes:
        // With capacity 100, size 90 and a part of 20, room for 100 more is asked before the
        // string grows.
        if (m_bytes.size() + part.size() > m_bytes.capacity())
            platform::requireRoom(std::max(m_bytes.capacity(), part.size()));
        m_bytes.append(part);
        return;
    case Format::Latin1:
        m_text.appendLatin1(part);
        return;
    case Format::Utf8:
        m_text.appendUtf8(part);
        return;
    }
}

void ClipboardTransfer::end(Outcome outcome)
{
    if (m_ended)
        return;
    // Set before stop(), so an end() reached from there returns at once.
    m_ended = true;
    m_patience.stop();
    stop();
    if (outcome == Outcome::Text)
        m_text.finish();
    // Held in a local, the callback survives even if calling it destroys this object.
    const Done done = std::move(m_done);
    done(outcome);
}

void ClipboardTransfer::endSoon(Outcome outcome)
{
    // Runs from the event loop after the caller returns, and not at all if this object is gone.
    QTimer::singleShot(0, this, [this, outcome] { end(outcome); });
}

} // namespace dirpad::front_qt
