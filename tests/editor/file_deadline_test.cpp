// The deadline of a file call, with a call that blocks until the test lets it go, a clock that
// lets the deadline pass at once, and a box that answers as each case says.
#include "base/exceptions.h"
#include "editor/file_deadline.h"
#include "editor/file_error.h"
#include "editor/text_file.h"
#include "editor/text_store.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using dirpad::FileAction;
using dirpad::editor::CallState;
using dirpad::editor::FileDeadline;
using dirpad::editor::HangAnswer;
using dirpad::editor::HangQuestion;

// Long enough for any thread handoff; only a fault ever waits this long.
constexpr std::chrono::seconds kHandoff {20};

// The first `instant` waits see the deadline pass at once unless the call has ended; later ones
// wait for the call.
class InstantClock : public dirpad::editor::CallClock {
public:
    explicit InstantClock(std::size_t instant = 1)
        : m_instant(instant)
    {
    }
    bool waitFor(const CallState& call, std::chrono::milliseconds limit) override
    {
        limits.push_back(limit);
        if (limits.size() <= m_instant)
            return call.done();
        return call.waitFor(kHandoff);
    }
    std::vector<std::chrono::milliseconds> limits;

private:
    std::size_t m_instant;
};

// What the box does when it is asked.
enum class Act {
    GiveUp, // the user gives up at once
    ReleaseThenWaitOn, // the call ends, then the user presses "wait on"
    ReleaseThenEnded, // the call ends while the box is up, which closes it
};

class ScriptedBox : public dirpad::editor::HangBox {
public:
    ScriptedBox(Act act, std::promise<void>& release)
        : m_act(act)
        , m_release(release)
    {
    }
    HangAnswer ask(const HangQuestion& question, const std::function<bool()>& ended) override
    {
        questions.push_back(question);
        if (m_act == Act::GiveUp)
            return HangAnswer::GiveUp;
        m_release.set_value();
        if (m_act == Act::ReleaseThenEnded) {
            const auto until = std::chrono::steady_clock::now() + kHandoff;
            while (!ended() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            if (!ended())
                return HangAnswer::GiveUp;
        }
        return HangAnswer::WaitOn;
    }
    std::vector<HangQuestion> questions;

private:
    Act m_act;
    std::promise<void>& m_release;
};

// A result whose end the test can see: it tells when its memory is given back. It owns the
// promise it keeps, since the test may be done with it while set_value still runs.
struct Probe {
    explicit Probe(std::shared_ptr<std::promise<void>> gone)
        : gone(std::move(gone))
    {
    }
    ~Probe() { gone->set_value(); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    std::shared_ptr<std::promise<void>> gone;
};

struct Result {
    std::shared_ptr<Probe> probe;
    int value = 0;
};

struct Case {
    const char* name;
    Act act;
    bool taken;
};

TEST(FileDeadlineTest, AnswersDecideWhetherTheResultIsTaken)
{
    const Case cases[] = {
        {"give up: the late result is dropped", Act::GiveUp, false},
        {"wait on: the result is taken", Act::ReleaseThenWaitOn, true},
        {"the call ends under the box: the result is taken", Act::ReleaseThenEnded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> release;
        auto gone = std::make_shared<std::promise<void>>();
        std::future<void> dropped = gone->get_future();
        std::shared_future<void> released = release.get_future().share();
        InstantClock clock;
        ScriptedBox box(c.act, release);
        FileDeadline deadline(box, &clock);
        std::optional<Result> got = deadline.run<Result>(FileAction::Open, "/net/share/a.txt",
            [released, probe = std::make_shared<Probe>(gone)] {
                released.wait();
                return Result {probe, 42};
            });
        ASSERT_EQ(box.questions.size(), 1U);
        EXPECT_EQ(box.questions[0].title, "Volume not answering");
        EXPECT_NE(box.questions[0].text.find("\"/net/share/a.txt\""), std::string::npos);
        EXPECT_EQ(box.questions[0].waitOn, "Wait on");
        EXPECT_EQ(box.questions[0].giveUp, "Give up");
        EXPECT_EQ(clock.limits.front(), std::chrono::milliseconds(1000));
        EXPECT_EQ(got.has_value(), c.taken);
        if (c.taken) {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->value, 42);
            EXPECT_NE(dropped.wait_for(std::chrono::seconds(0)), std::future_status::ready);
            got.reset();
        } else {
            release.set_value();
        }
        // Given up or taken and let go, the result's memory goes back once the call has ended.
        EXPECT_EQ(dropped.wait_for(kHandoff), std::future_status::ready);
    }
}

TEST(FileDeadlineTest, ACallThatEndsInTimeAsksNothing)
{
    std::promise<void> unused;
    ScriptedBox box(Act::GiveUp, unused);
    // Every wait waits for the call: a loaded machine that starts its thread late is not a call
    // that missed its deadline.
    InstantClock clock(0);
    FileDeadline deadline(box, &clock);
    EXPECT_EQ(deadline.run<int>(FileAction::Open, "/a", [] { return 7; }), 7);
    EXPECT_THROW((void)deadline.run<int>(
                     FileAction::Open, "/a", []() -> int { throw dirpad::EFOpenError("no"); }),
        dirpad::EFOpenError);
    EXPECT_TRUE(box.questions.empty());
}

TEST(FileDeadlineTest, ACallOnAFileWhoseCallWasGivenUpWaitsForIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    InstantClock clock(2);
    ScriptedBox box(Act::GiveUp, release);
    FileDeadline deadline(box, &clock);
    auto order = std::make_shared<std::vector<int>>();
    auto call = [&](int n) {
        return deadline.run<int>(FileAction::Create, "/net/f", [released, order, n] {
            released.wait();
            order->push_back(n);
            return n;
        });
    };
    EXPECT_FALSE(call(1)); // left behind, still blocked
    EXPECT_FALSE(call(2)); // waits for the first before it starts
    release.set_value();
    // A third call through the first deadline waits for both, so the order can be read.
    EXPECT_EQ(deadline.run<int>(FileAction::Create, "/net/f", [] { return 3; }), 3);
    EXPECT_EQ(*order, (std::vector<int> {1, 2}));
}

#ifndef _WIN32
// A real save held at its first step (a file with two links is saved in place, step by step):
// given up, it never reports success, and once let go it completes on its own.
std::shared_future<void> g_hold;

TEST(FileDeadlineTest, ASaveGivenUpIsNeverReportedAsDone)
{
    const std::string dir = ::testing::TempDir() + "dirpad-deadline-save";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/a.txt";
    std::ofstream(file) << "old";
    std::filesystem::create_hard_link(file, dir + "/b.txt");
    std::promise<void> release;
    g_hold = release.get_future().share();
    dirpad::platform::setSaveStepHook([](int) { g_hold.wait(); });
    InstantClock clock;
    std::promise<void> unused;
    ScriptedBox box(Act::GiveUp, unused);
    FileDeadline deadline(box, &clock);
    dirpad::editor::TextStore text(std::string_view("new text"));
    try {
        dirpad::editor::saveText(file, text, &deadline);
        ADD_FAILURE() << "a save given up reported success";
    } catch (const dirpad::EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("was not confirmed"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
    }
    release.set_value();
    // The next call on the file waits for the one left behind, then sees its bytes.
    EXPECT_EQ(
        deadline.run<int>(FileAction::Open, dirpad::editor::absolutePath(file), [] { return 0; }),
        0);
    dirpad::platform::setSaveStepHook(nullptr);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new text");
    std::filesystem::remove_all(dir);
}
#endif

} // namespace
