#include "controls/wayland_clipboard.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <new>
#include <qpa/qplatformnativeinterface.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>
#include <wayland-client.h>

namespace dirpad::front_qt {

namespace {

// The kernel's input code of Esc, which is what a Wayland keyboard reports, whatever its layout.
constexpr std::uint32_t kEscapeKey = 1;
// The most read from the pipe before the event loop has its turn again.
constexpr std::size_t kReadPerTurn = std::size_t {16} << 20;
constexpr std::size_t kReadSize = std::size_t {1} << 20;
// The pipe's buffer: a large one lets the program that offers the text write ahead.
constexpr int kPipeSize = 1 << 20;
// How long an offer whose pipe brought nothing is watched for the compositor taking it back.
constexpr int kOfferCheckMs = 25;
constexpr int kOfferChecks = 40;

struct Type {
    std::string_view name;
    int rank; // lower is better
};

// The formats asked for, best first, as the X selection asks for them.
constexpr Type kTypes[] = {
    {"application/x-dirpad-bytes", 0},
    {"text/plain;charset=utf-8", 1},
    {"UTF8_STRING", 2},
    {"text/plain", 3},
    {"STRING", 4},
};

int rankOf(std::string_view type)
{
    for (const Type& known : kTypes) {
        if (known.name == type)
            return known.rank;
    }
    return -1;
}

// The clipboard as the compositor offers it to this program: a seat, a data device and a keyboard
// of the program's own, on an event queue of its own that is read only when the memo asks.
class ClipboardWatch {
public:
    static ClipboardWatch* instance()
    {
        static ClipboardWatch* watch = make();
        return watch;
    }

    // Takes what the compositor has said so far, or, with Wait::ForAnswers, waits for its answer
    // to everything asked before.
    enum class Wait { No, ForAnswers };
    void update(Wait wait)
    {
        if (wait == Wait::ForAnswers) {
            wl_display_roundtrip_queue(m_display, m_queue);
            return;
        }
        wl_display_dispatch_queue_pending(m_display, m_queue);
        // What the events asked for (a keyboard of the seat's new one) goes out now, not when
        // the toolkit next sends something of its own.
        wl_display_flush(m_display);
    }

    // The best type of the clipboard's offer, or empty.
    [[nodiscard]] std::string bestType() const
    {
        const auto found = m_types.find(m_selection);
        if (m_selection == nullptr || found == m_types.end())
            return {};
        std::string best;
        int bestRank = -1;
        for (const std::string& type : found->second) {
            const int rank = rankOf(type);
            if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
                best = type;
                bestRank = rank;
            }
        }
        return best;
    }

    // Counts the clipboard's offers: another count, another offer (or none).
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }

    // Has the compositor put the offer's data into `fd`?
    bool receive(const std::string& type, int fd)
    {
        if (m_selection == nullptr)
            return false;
        wl_data_offer_receive(m_selection, type.c_str(), fd);
        return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
    }

    // Called on Esc, while set.
    std::function<void()> onEscape;

private:
    ClipboardWatch(wl_display* display, wl_event_queue* queue)
        : m_display(display)
        , m_queue(queue)
    {
    }

    static ClipboardWatch* make()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return nullptr;
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* display = native == nullptr
            ? nullptr
            : static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
        if (display == nullptr)
            return nullptr;
        wl_event_queue* queue = wl_display_create_queue(display);
        if (queue == nullptr)
            return nullptr;
        // It lives as long as the program, as the connection does.
        auto watch = std::unique_ptr<ClipboardWatch>(new ClipboardWatch(display, queue));
        auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
        wl_registry* registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_registry_add_listener(registry, &kRegistryListener, watch.get());
        wl_display_roundtrip_queue(display, queue);
        if (watch->m_manager == nullptr || watch->m_seat == nullptr)
            return nullptr;
        watch->m_device = wl_data_device_manager_get_data_device(watch->m_manager, watch->m_seat);
        wl_data_device_add_listener(watch->m_device, &kDeviceListener, watch.get());
        wl_display_roundtrip_queue(display, queue);
        return watch.release();
    }

    void forget(wl_data_offer* offer)
    {
        if (offer == nullptr)
            return;
        m_types.erase(offer);
        wl_data_offer_destroy(offer);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
        std::uint32_t version)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        const std::string_view kind(interface);
        if (kind == wl_data_device_manager_interface.name && watch->m_manager == nullptr) {
            watch->m_manager = static_cast<wl_data_device_manager*>(wl_registry_bind(
                registry, name, &wl_data_device_manager_interface, version < 3 ? version : 3));
        } else if (kind == wl_seat_interface.name && watch->m_seat == nullptr) {
            watch->m_seat = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
            wl_seat_add_listener(watch->m_seat, &kSeatListener, watch);
        }
    }
    static void globalRemoved(void*, wl_registry*, std::uint32_t) { }

    static void capabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        if (keyboard && watch->m_keyboard == nullptr) {
            watch->m_keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(watch->m_keyboard, &kKeyboardListener, watch);
        } else if (!keyboard && watch->m_keyboard != nullptr) {
            if (wl_keyboard_get_version(watch->m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
                wl_keyboard_release(watch->m_keyboard);
            else
                wl_keyboard_destroy(watch->m_keyboard);
            watch->m_keyboard = nullptr;
        }
    }
    static void seatName(void*, wl_seat*, const char*) { }

    static void keymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { ::close(fd); }
    static void keyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) { }
    static void keyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) { }
    static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
        std::uint32_t state)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        if (key == kEscapeKey && state == WL_KEYBOARD_KEY_STATE_PRESSED && watch->onEscape)
            watch->onEscape();
    }
    static void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
        std::uint32_t, std::uint32_t)
    {
    }
    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) { }

    static void dataOffer(void* data, wl_data_device*, wl_data_offer* offer)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        watch->m_types[offer];
        wl_data_offer_add_listener(offer, &kOfferListener, watch);
    }
    static void offerType(void* data, wl_data_offer* offer, const char* type)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        watch->m_types[offer].emplace_back(type);
    }
    static void sourceActions(void*, wl_data_offer*, std::uint32_t) { }
    static void action(void*, wl_data_offer*, std::uint32_t) { }

    // A drag over the window brings an offer of its own, which the memo never takes.
    static void dragEnter(void* data, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t,
        wl_fixed_t, wl_data_offer* offer)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        watch->forget(watch->m_drag);
        watch->m_drag = offer;
    }
    static void dragLeave(void* data, wl_data_device*)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        watch->forget(watch->m_drag);
        watch->m_drag = nullptr;
    }
    static void dragMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) { }
    static void drop(void* data, wl_data_device* device) { dragLeave(data, device); }
    static void selection(void* data, wl_data_device*, wl_data_offer* offer)
    {
        auto* watch = static_cast<ClipboardWatch*>(data);
        if (watch->m_selection != offer)
            watch->forget(watch->m_selection);
        watch->m_selection = offer;
        ++watch->m_generation;
    }

    static constexpr wl_registry_listener kRegistryListener = {global, globalRemoved};
    static constexpr wl_seat_listener kSeatListener = {capabilities, seatName};
    static constexpr wl_keyboard_listener kKeyboardListener
        = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};
    static constexpr wl_data_device_listener kDeviceListener
        = {dataOffer, dragEnter, dragLeave, dragMotion, drop, selection};
    static constexpr wl_data_offer_listener kOfferListener = {offerType, sourceActions, action};

    wl_display* m_display;
    wl_event_queue* m_queue;
    wl_data_device_manager* m_manager = nullptr;
    wl_seat* m_seat = nullptr;
    wl_data_device* m_device = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    // The types of each offer that the compositor has made and not taken back.
    std::unordered_map<wl_data_offer*, std::vector<std::string>> m_types;
    wl_data_offer* m_selection = nullptr;
    std::uint64_t m_generation = 0;
    wl_data_offer* m_drag = nullptr;
};

} // namespace

void WaylandClipboardTransfer::follow()
{
    (void)ClipboardWatch::instance();
}

std::unique_ptr<WaylandClipboardTransfer> WaylandClipboardTransfer::start(
    editor::PastedText text, Done done)
{
    if (ClipboardWatch::instance() == nullptr)
        return nullptr;
    std::unique_ptr<WaylandClipboardTransfer> transfer(
        new WaylandClipboardTransfer(std::move(text), std::move(done)));
    if (!transfer->begin())
        return nullptr;
    return transfer;
}

WaylandClipboardTransfer::WaylandClipboardTransfer(editor::PastedText text, Done done)
    : ClipboardTransfer(std::move(text), std::move(done))
{
    m_keys.setInterval(20);
    connect(&m_keys, &QTimer::timeout, this,
        [] { ClipboardWatch::instance()->update(ClipboardWatch::Wait::No); });
    m_offerCheck.setInterval(kOfferCheckMs);
    connect(&m_offerCheck, &QTimer::timeout, this, &WaylandClipboardTransfer::checkOffer);
}

WaylandClipboardTransfer::~WaylandClipboardTransfer()
{
    if (m_listening)
        ClipboardWatch::instance()->onEscape = nullptr;
    m_notifier.reset();
    if (m_pipe >= 0)
        ::close(m_pipe);
}

bool WaylandClipboardTransfer::begin()
{
    ClipboardWatch& watch = *ClipboardWatch::instance();
    watch.update(ClipboardWatch::Wait::ForAnswers);
    const std::string type = watch.bestType();
    if (type.empty()) {
        endSoon(Outcome::Nothing);
        return true;
    }
    m_format = rankOf(type) == 0 ? Format::DirpadBytes
        : type == "STRING"       ? Format::Latin1
                                 : Format::Utf8;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Only this end waits for nothing; the other is the offering program's.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds[0], F_SETPIPE_SZ, kPipeSize);
    m_pipe = fds[0];
    m_generation = watch.generation();
    const bool asked = watch.receive(type, fds[1]);
    ::close(fds[1]);
    if (!asked)
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe, QSocketNotifier::Read);
    connect(
        m_notifier.get(), &QSocketNotifier::activated, this, &WaylandClipboardTransfer::readSome);
    heardFrom();
    return true;
}

void WaylandClipboardTransfer::giveUpOnEscapeIn(QWindow& /*window*/)
{
    // The compositor gives the keys to the window that has the keyboard: this program's own
    // keyboard hears them only while that is one of its windows.
    ClipboardWatch& watch = *ClipboardWatch::instance();
    m_listening = true;
    watch.onEscape = [this] { end(Outcome::GivenUp); };
    watch.update(ClipboardWatch::Wait::No);
    m_keys.start();
}

void WaylandClipboardTransfer::readSome()
{
    try {
        if (m_buffer.empty())
            m_buffer.resize(kReadSize);
        for (std::size_t read = 0; read < kReadPerTurn && !ended();) {
            const ssize_t n = ::read(m_pipe, m_buffer.data(), m_buffer.size());
            if (n > 0) {
                heardFrom();
                take(m_format, std::string_view(m_buffer.data(), static_cast<std::size_t>(n)));
                read += static_cast<std::size_t>(n);
                m_received += static_cast<std::uint64_t>(n);
            } else if (n == 0) {
                pipeEnded();
                return;
            } else if (errno == EAGAIN || errno == EINTR) {
                return;
            } else {
                end(Outcome::Failed);
            }
        }
    } catch (const std::bad_alloc&) {
        end(Outcome::OutOfMemory);
    }
}

void WaylandClipboardTransfer::pipeEnded()
{
    if (m_received > 0) {
        end(arrived());
        return;
    }
    // The pipe ends as well when the program that offers the text goes away before it wrote
    // anything; the compositor takes its offer back a moment later, when it has seen that
    // program go. An empty text is taken only when the offer still stands a while after.
    m_notifier->setEnabled(false);
    m_offerCheck.start();
}

void WaylandClipboardTransfer::checkOffer()
{
    ClipboardWatch& watch = *ClipboardWatch::instance();
    watch.update(ClipboardWatch::Wait::ForAnswers);
    if (watch.generation() != m_generation)
        end(Outcome::Failed);
    else if (++m_offerChecks >= kOfferChecks)
        end(arrived());
}

ClipboardTransfer::Outcome WaylandClipboardTransfer::arrived() const
{
    return m_format == Format::DirpadBytes ? Outcome::Bytes : Outcome::Text;
}

void WaylandClipboardTransfer::stop()
{
    m_keys.stop();
    m_offerCheck.stop();
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_listening) {
        ClipboardWatch::instance()->onEscape = nullptr;
        m_listening = false;
    }
}

} // namespace dirpad::front_qt
