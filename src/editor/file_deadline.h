// The deadline of a file call. A load's open and read and a save's write run on a thread of their
// own, so that a file system that stops answering (a network share whose server hangs) cannot
// hold the window: the window's thread waits for the call at most kLimit, then asks the user in a
// modal box, which the front end shows while the window keeps answering, whether to wait on or
// give up. Waiting on waits another kLimit and asks again; the box closes by itself when the call
// ends meanwhile. Giving up cancels the call where the system can (Windows) and leaves it behind:
// its late result is dropped, with its memory, when it ends. The calling thread holds nothing of
// the window's: it gets its inputs as copies or with shared ownership, and every state change
// happens on the window's thread with the result it hands back.
//
// Calls on the same file follow each other: a call on a file whose earlier call was given up and
// still runs starts only when that one has ended, so a save left behind can never land after
// the save that followed it.
#pragma once

#include "base/message_text.h"
#include "platform/blocked_call.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace dirpad::editor {

enum class HangAnswer { WaitOn, GiveUp };

// What the box says and the captions of its two buttons.
struct HangQuestion {
    std::string title;
    std::string text;
    std::string waitOn;
    std::string giveUp;
};

// The question for a load (FileAction::Open) or a save (FileAction::Create) of `path`.
[[nodiscard]] HangQuestion hangQuestion(FileAction action, std::string_view path);

// A call's state, shared by the calling thread and the window's.
class CallState {
public:
    void finish();
    [[nodiscard]] bool done() const;
    // Waits until the call has ended or `limit` has passed; true when it has ended.
    bool waitFor(std::chrono::milliseconds limit) const;
    void waitUntilDone() const;

    platform::BlockedCall blocked;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    bool m_done = false;
};

// The front end's modal box.
class HangBox {
public:
    virtual ~HangBox() = default;
    // Shows `question` modally, the window answering meanwhile, until the user presses a button
    // or `ended()` turns true (the box checks it every FileDeadline::kPoll). The box closed
    // without a button (Escape, its close box) answers GiveUp; closed because the call ended, it
    // answers WaitOn.
    virtual HangAnswer ask(const HangQuestion& question, const std::function<bool()>& ended) = 0;
};

// How the window's thread waits for a call before it asks; the real one waits on the call's
// state, a test passes one that lets it decide when the deadline has passed.
class CallClock {
public:
    virtual ~CallClock() = default;
    virtual bool waitFor(const CallState& call, std::chrono::milliseconds limit) = 0;
};

class FileDeadline {
public:
    static constexpr std::chrono::milliseconds kLimit {1000};
    static constexpr std::chrono::milliseconds kPoll {50};

    // `clock` null: the real clock.
    explicit FileDeadline(HangBox& box, CallClock* clock = nullptr);

    // Runs `call` on a thread of its own and returns its result, or nothing when the user gave
    // up. An exception of the call is thrown here. `call` must own everything it uses.
    template <class R>
    [[nodiscard]] std::optional<R> run(
        FileAction action, const std::string& path, std::function<R()> call)
    {
        // The result is held by the calling thread alone while it runs, so that a result left
        // behind is dropped, with its memory, as soon as the call ends; the state is shared with
        // this object's list of running calls.
        struct Shared {
            std::shared_ptr<CallState> state = std::make_shared<CallState>();
            std::optional<R> result;
            std::exception_ptr error;
        };
        auto shared = std::make_shared<Shared>();
        const std::shared_ptr<CallState> state = shared->state;
        std::shared_ptr<const CallState> before = follow(path, state);
        try {
            platform::startDetachedThread(
                [shared, before = std::move(before), call = std::move(call)]() mutable {
                    if (before)
                        before->waitUntilDone();
                    before.reset();
                    try {
                        shared->state->blocked.enter();
                        shared->result.emplace(call());
                    } catch (...) {
                        shared->error = std::current_exception();
                    }
                    shared->state->blocked.leave();
                    const std::shared_ptr<CallState> ended = shared->state;
                    // A result that nobody takes any more goes here, with the call's inputs, before
                    // the call is seen ended.
                    shared.reset();
                    call = nullptr;
                    ended->finish();
                });
        } catch (...) {
            state->finish(); // no call runs: none that follows may wait for it
            throw;
        }
        if (!await(action, path, *state))
            return std::nullopt;
        if (shared->error)
            std::rethrow_exception(shared->error);
        return std::move(shared->result);
    }

private:
    // Records `state` as the latest call on `path` and returns the call it must wait for.
    std::shared_ptr<const CallState> follow(
        const std::string& path, const std::shared_ptr<CallState>& state);
    // Waits, asking the user after each kLimit; false when the user gave up.
    bool await(FileAction action, const std::string& path, CallState& state);

    HangBox& m_box;
    CallClock* m_clock;
    std::map<std::string, std::shared_ptr<const CallState>> m_latest;
};

} // namespace dirpad::editor
