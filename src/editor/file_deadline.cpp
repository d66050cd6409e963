/*
 * Lets the window's thread wait for a file call in slices, with a question to the user between
 * them. follow links a new call to the last one on the same path, and await loops between the
 * clock and the box. The two threads meet in CallState, whose flag is guarded by its mutex.
 */
#include "editor/file_deadline.h"

namespace dirpad::editor {

namespace {

class RealClock : public CallClock {
public:
    bool waitFor(const CallState& call, std::chrono::milliseconds limit) override
    {
        return call.waitFor(limit);
    }
};

} // namespace

HangQuestion hangQuestion(FileAction action, std::string_view path)
{
    return {std::string(messageText(Message::VolumeNotAnsweringTitle)),
        volumeNotAnsweringText(action, path), std::string(messageText(Message::WaitOn)),
        std::string(messageText(Message::GiveUp))};
}

void CallState::finish()
{
    {
        // Setting the flag under the mutex keeps a waiter from testing it, missing the
        // notification and sleeping on.
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_all();
}

bool CallState::done() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

bool CallState::waitFor(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, limit, [this] { return m_done; });
}

void CallState::waitUntilDone() const
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_done; });
}

FileDeadline::FileDeadline(HangBox& box, CallClock* clock)
    : m_box(box)
    , m_clock(clock)
{
}

std::shared_ptr<const CallState> FileDeadline::follow(
    const std::string& path, const std::shared_ptr<CallState>& state)
{
    // Ended calls are dropped here, or the map would keep an entry for each path ever used.
    for (auto it = m_latest.begin(); it != m_latest.end();)
        it = it->second->done() ? m_latest.erase(it) : std::next(it);
    std::shared_ptr<const CallState>& latest = m_latest[path];
    std::shared_ptr<const CallState> before = std::move(latest);
    latest = state;
    return before;
}

bool FileDeadline::await(FileAction action, const std::string& path, CallState& state)
{
    static RealClock realClock;
    CallClock& clock = m_clock != nullptr ? *m_clock : realClock;
    const HangQuestion question = hangQuestion(action, path);
    while (!clock.waitFor(state, kLimit)) {
        // If the call ended while the user gave up, the loop goes round and its result is taken.
        if (m_box.ask(question, [&state] { return state.done(); }) == HangAnswer::GiveUp
            && !state.done()) {
            state.blocked.cancel();
            return false;
        }
    }
    return true;
}

} // namespace dirpad::editor
