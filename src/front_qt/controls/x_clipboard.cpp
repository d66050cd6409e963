/*
 * Fetches a selection over a private xcb connection by having its owner convert it into a property
 * on a hidden window, then reading that property. The static start() connects and begin() prepares
 * the window, the atoms and the socket notifier before it sends the first request. From then on
 * serve() drains the queued events into handle(), which tries the next format after a refusal,
 * reads a whole answer through received(), or goes on with readIncrement() for each further piece.
 * m_target is the format asked for, while m_format is the one the data really came in and decides
 * how it is decoded.
 */
#include "controls/x_clipboard.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>

namespace dirpad::front_qt {

namespace {

// The most of a property read at once, in 32-bit units (16 MiB).
constexpr std::uint32_t kReadUnits = std::uint32_t {1} << 22;

// The order is the order of asking: a refusal moves m_target on by one. The values also index
// kTargetNames and m_targets, so all three must change together.
enum Target : std::size_t { DirpadBytes, Utf8String, Utf8Text, Latin1String, TargetCount };

const char* const kTargetNames[TargetCount]
    = {"application/x-dirpad-bytes", "UTF8_STRING", "text/plain;charset=utf-8", "STRING"};

// xcb hands out replies and events allocated with malloc, so they are released with free and not
// with delete.
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Waits for the server's answer. The 0 lets the server create an atom that does not exist yet; a
// failed request gives XCB_ATOM_NONE.
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : std::uint32_t {XCB_ATOM_NONE};
}

} // namespace

std::unique_ptr<XClipboardTransfer> XClipboardTransfer::start(
    QClipboard::Mode mode, editor::PastedText text, Done done)
{
    // X has no selection that corresponds to the find buffer.
    if (mode == QClipboard::FindBuffer)
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect gives back a connection object even when it fails, and that object must still be
    // released.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<XClipboardTransfer> transfer(
        new XClipboardTransfer(connection, std::move(text), std::move(done)));
    // On failure the destructor of the transfer closes the connection, so nothing is released by
    // hand here.
    if (!transfer->begin(mode))
        return nullptr;
    return transfer;
}

XClipboardTransfer::XClipboardTransfer(
    xcb_connection_t* connection, editor::PastedText text, Done done)
    : ClipboardTransfer(std::move(text), std::move(done))
    , m_connection(connection)
{
}

// The notifier goes first because disconnecting closes the socket that it watches.
XClipboardTransfer::~XClipboardTransfer()
{
    m_notifier.reset();
    xcb_disconnect(m_connection);
}

// False means that no transfer is possible. A selection without an owner still counts as started,
// and its end is reported as Nothing.
bool XClipboardTransfer::begin(QClipboard::Mode mode)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen == nullptr)
        return false;
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped; it only receives the property. Without the property-change mask
    // the increments of a large text would go unnoticed.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    m_selection = mode == QClipboard::Selection ? std::uint32_t {XCB_ATOM_PRIMARY}
                                                : internAtom(m_connection, "CLIPBOARD");
    m_property = internAtom(m_connection, "DIRPAD_PASTE");
    m_incrAtom = internAtom(m_connection, "INCR");
    for (std::size_t i = 0; i < TargetCount; ++i)
        m_targets[i] = internAtom(m_connection, kTargetNames[i]);
    // internAtom() reports a lost connection only as XCB_ATOM_NONE, so the connection itself is
    // checked once after all the atoms.
    if (xcb_connection_has_error(m_connection) != 0)
        return false;

    m_notifier = std::make_unique<QSocketNotifier>(
        xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XClipboardTransfer::serve);

    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        endSoon(Outcome::Nothing);
        return true;
    }
    // A program that goes away in the middle of a transfer ends it at once.
    m_owner = owner->owner;
    // Structure events of the owner's window include its destruction, which handle() compares with
    // m_owner.
    const std::uint32_t ownerEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &ownerEvents);
    request();
    return true;
}

// Finds the key code that carries Esc and selects key presses on the window. If no key carries it,
// m_escape stays 0 and no keys are selected.
void XClipboardTransfer::giveUpOnEscapeIn(QWindow& window)
{
    constexpr xcb_keysym_t kEscapeSym = 0xFF1B;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const auto first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr));
    if (mapping && mapping->keysyms_per_keycode != 0) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const auto symCount
            = static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
        // The table holds keysyms_per_keycode entries for each key code in turn. With a first code
        // of 8 and 7 entries per code, index 7 belongs to code 8 + 7 / 7 = 9.
        for (std::size_t i = 0; i < symCount && m_escape == 0; ++i) {
            if (syms[i] == kEscapeSym)
                m_escape = first + i / mapping->keysyms_per_keycode;
        }
    }
    if (m_escape != 0) {
        // Each client has its own events of a window: selecting the keys here takes none from
        // the toolkit's own connection.
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(
            m_connection, static_cast<std::uint32_t>(window.winId()), XCB_CW_EVENT_MASK, &events);
        xcb_flush(m_connection);
    }
    // Waiting for the reply may have queued the transfer's own events inside xcb, where the
    // socket's notifier no longer sees them.
    QTimer::singleShot(0, this, &XClipboardTransfer::serve);
}

// Asks for the current format. The flush is needed because xcb would otherwise keep the request in
// its buffer while the event loop waits for an answer.
void XClipboardTransfer::request()
{
    xcb_convert_selection(
        m_connection, m_window, m_selection, m_targets[m_target], m_property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    heardFrom();
}

void XClipboardTransfer::serve()
{
    try {
        // xcb may read several events from the socket at once, so the queue is emptied each time:
        // the notifier would not fire again for those left in it.
        while (!ended()) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (event == nullptr)
                break;
            const Reply<xcb_generic_event_t> owned(event);
            handle(event);
        }
        // Checked after the queue is empty, so that events which arrived before the connection
        // broke can still complete the transfer.
        if (!ended() && xcb_connection_has_error(m_connection) != 0)
            end(Outcome::Failed);
    } catch (const std::bad_alloc&) {
        end(Outcome::OutOfMemory);
    }
}

void XClipboardTransfer::handle(const void* raw)
{
    const auto& event = *static_cast<const xcb_generic_event_t*>(raw);
    // The top bit marks an event sent by another client, as the owner's answer is: 159 & 0x7F
    // gives 31, XCB_SELECTION_NOTIFY.
    switch (event.response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto& notify = *static_cast<const xcb_selection_notify_event_t*>(raw);
        if (m_incremental || notify.requestor != m_window)
            return;
        if (notify.property == XCB_NONE) {
            // Not offered in this format: the next one.
            if (++m_target == TargetCount)
                end(Outcome::Nothing);
            else
                request();
            return;
        }
        received(notify.property);
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *static_cast<const xcb_property_notify_event_t*>(raw);
        // Deleting the property raises this event too, so only new values count. The owner's first
        // write arrives before m_incremental is set and is passed over; received() reads that one.
        if (m_incremental && notify.window == m_window && notify.atom == m_property
            && notify.state == XCB_PROPERTY_NEW_VALUE)
            readIncrement();
        return;
    }
    case XCB_KEY_PRESS: {
        const auto& key = *static_cast<const xcb_key_press_event_t*>(raw);
        if (m_escape != 0 && key.detail == m_escape)
            end(Outcome::GivenUp);
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& notify = *static_cast<const xcb_destroy_notify_event_t*>(raw);
        if (notify.window == m_owner)
            end(Outcome::Failed);
        return;
    }
    default:
        return;
    }
}

// The answer to the request: the whole text, or the start of an incremental transfer.
void XClipboardTransfer::received(std::uint32_t property)
{
    heardFrom();
    std::uint32_t offset = 0;
    for (;;) {
        // The 0 after the connection keeps the property in place, since a long text needs several
        // reads at growing offsets.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
            xcb_get_property(
                m_connection, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kReadUnits),
            nullptr));
        if (!reply) {
            end(Outcome::Failed);
            return;
        }
        if (reply->type == m_incrAtom) {
            const auto size = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
            if (m_target == DirpadBytes && size >= 4) {
                // A size that the increments reach at least.
                std::uint32_t total = 0;
                std::memcpy(&total, xcb_get_property_value(reply.get()), sizeof total);
                bytes().reserve(total);
            }
            // Deleting the property asks for the first increment.
            m_incremental = true;
            xcb_delete_property(m_connection, m_window, property);
            xcb_flush(m_connection);
            return;
        }
        const auto size = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        take(reply->type, static_cast<const char*>(xcb_get_property_value(reply.get())), size);
        if (reply->bytes_after == 0)
            break;
        // Offsets count 32-bit units. A text of 40 MiB is read at offsets 0, 4194304 and 8388608;
        // the last read brings 8 MiB and leaves bytes_after at 0. A read that leaves something
        // behind is full, so the division is exact.
        offset += static_cast<std::uint32_t>(size / 4);
    }
    xcb_delete_property(m_connection, m_window, property);
    xcb_flush(m_connection);
    end(arrived());
}

// Called for each new value of the property during an incremental transfer. The length asked for,
// 1073741823 units, covers nearly 4 GiB, so that one read takes the whole increment: the server
// deletes the property only when nothing of it is left unread.
void XClipboardTransfer::readIncrement()
{
    heardFrom();
    // Read and deleted at once: the deletion asks for the next increment.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(
            m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr));
    if (!reply) {
        end(Outcome::Failed);
        return;
    }
    xcb_flush(m_connection);
    const auto size = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    if (size == 0) {
        // An empty increment ends the transfer.
        end(arrived());
        return;
    }
    take(reply->type, static_cast<const char*>(xcb_get_property_value(reply.get())), size);
}

void XClipboardTransfer::take(std::uint32_t type, const char* data, std::size_t size)
{
    // The data is read as the type it comes in, which need not be the one asked for (some
    // programs answer every request with the one format they have); any other type is taken as
    // the format asked for.
    if (!m_formatKnown) {
        m_formatKnown = true;
        m_format = m_target;
        for (std::size_t i = 0; i < TargetCount; ++i) {
            if (m_targets[i] == type)
                m_format = i;
        }
    }
    const std::string_view part(data, size);
    switch (m_format) {
    case DirpadBytes:
        ClipboardTransfer::take(Format::DirpadBytes, part);
        return;
    case Latin1String:
        ClipboardTransfer::take(Format::Latin1, part);
        return;
    default:
        ClipboardTransfer::take(Format::Utf8, part);
        return;
    }
}

// An incremental transfer may end without a single part, and then m_format was never settled, so
// the format asked for decides.
XClipboardTransfer::Outcome XClipboardTransfer::arrived() const
{
    return (m_formatKnown ? m_format : m_target) == DirpadBytes ? Outcome::Bytes : Outcome::Text;
}

// Only switches the notifier off and leaves its deletion to the destructor, so this can run inside
// serve(), which the notifier's own signal calls. There is no notifier yet if begin() failed
// early.
void XClipboardTransfer::stop()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
}

} // namespace dirpad::front_qt
