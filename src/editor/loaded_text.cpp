// The line-break rule in place, in every way a text reaches the store (by bytes, by characters
// where the code page asks for it, and while a file is read): kept in one file because the ways
// share the scan, the expansion and the hand-over to the line index.
#include "editor/loaded_text.h"

#include "editor/line_breaks.h"
#include "platform/memory_room.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dirpad::editor {

namespace {

// A place in the bytes that is not between the CR and the LF of a pair, and the growth that the
// lone breaks before it cause.
struct Mark {
    std::size_t at = 0;
    std::size_t grown = 0;
};

struct Scan {
    std::size_t kept = 0; // the bytes before the first NUL
    std::size_t grown = 0; // what the rule adds: a byte for each lone CR or LF
    std::size_t firstLone = 0; // the first lone CR or LF, when there is one
    std::vector<Mark> marks; // where each step of a scan in steps ended, in order
};

// Whether the bytes handed to a scan are all there will be, or more may follow them.
enum class Feed { MoreFollows, Last };

// The scan for code pages whose CR and LF bytes are always whole characters: the NUL cut, the
// breaks and the growth in one pass over the bytes, which may be handed over in steps.
class ByteScan {
public:
    explicit ByteScan(LineIndexer& lines)
        : m_lines(lines)
    {
    }

    // Scans the bytes of `source` from where the last call stopped. Unless they are the last,
    // the final byte waits for the next call, since a CR there may be the first half of a CR LF.
    void feed(std::string_view source, Feed feed)
    {
        const std::size_t to
            = feed == Feed::Last || source.empty() ? source.size() : source.size() - 1;
        if (m_ended || to <= m_scanned)
            return;
        const char* const base = source.data();
        const std::size_t size = source.size();
        const std::size_t from = m_scanned;
        // Takes the CR, LF or NUL at `at`; false at a NUL, where the text ends.
        const auto take = [&](std::size_t at) {
            at += from;
            if (at < m_pairEnd)
                return true;
            if (base[at] == '\0') {
                m_scan.kept = at;
                m_ended = true;
                return false;
            }
            m_lines.lineBreak(at + m_scan.grown, at + m_scan.grown + 1);
            if (base[at] == kCr && at + 1 < size && base[at + 1] == kLf) {
                m_pairEnd = at + 2;
                return true;
            }
            if (m_scan.grown == 0)
                m_scan.firstLone = at;
            ++m_scan.grown;
            return true;
        };
        forEachMatch(source.substr(from, to - from), ByteSet::BreaksAndNul, take);
        m_scanned = to;
        if (!m_ended) {
            m_scan.kept = to;
            // The LF of a CR LF that the step's end cuts belongs to the pair.
            m_scan.marks.push_back({std::max(to, m_pairEnd), m_scan.grown});
        }
    }

    [[nodiscard]] const Scan& result() const { return m_scan; }

private:
    LineIndexer& m_lines;
    Scan m_scan;
    std::size_t m_scanned = 0; // the bytes looked at so far
    std::size_t m_pairEnd = 0; // past the LF of the last CR LF, which is not a break of its own
    bool m_ended = false; // a NUL was found
};

Scan scanBytes(std::string_view source, LineIndexer& lines)
{
    ByteScan scan(lines);
    scan.feed(source, Feed::Last);
    return scan.result();
}

// Applies the rule to the `kept` bytes at `base`, which has room for `grown` more, from the end
// backwards: each run of bytes between two lone breaks moves up once, by the growth that the
// breaks before it cause, and the scan stops where that growth reaches 0. CR LF pairs stay inside
// their run. With a `shift`, the whole result lies that many bytes higher.
void expandBackwards(char* base, std::size_t kept, std::size_t grown, std::size_t shift = 0)
{
    char* out = base + shift + kept + grown; // the result below this is not written yet
    const char* runEnd = base + kept;
    const char* searchEnd = runEnd;
    while (out != runEnd + shift) {
        // There is a lone break below searchEnd as long as some growth is left.
        const char* brk = findLastBreak(base, searchEnd);
        if (*brk == kLf && brk != base && brk[-1] == kCr) {
            searchEnd = brk - 1;
            continue;
        }
        const auto run = static_cast<std::size_t>(runEnd - (brk + 1));
        out -= run;
        std::memmove(out, brk + 1, run);
        out -= 2;
        out[0] = kCr;
        out[1] = kLf;
        runEnd = searchEnd = brk;
    }
    if (shift != 0)
        std::memmove(base + shift, base, static_cast<std::size_t>(runEnd - base));
}

// A text at least this long is grown in two parts at once, where a scan in steps marked a place
// near its middle.
constexpr std::size_t kExpandInTwoFrom = std::size_t {8} << 20;

// The mark of a scan in steps nearest the middle of its text, or nullptr.
const Mark* markNearTheMiddle(const Scan& scan)
{
    const Mark* middle = nullptr;
    const auto distance = [&](const Mark& mark) {
        return std::max(mark.at, scan.kept / 2) - std::min(mark.at, scan.kept / 2);
    };
    for (const Mark& mark : scan.marks) {
        if (mark.at < scan.kept && (middle == nullptr || distance(mark) < distance(*middle)))
            middle = &mark;
    }
    return middle;
}

// The lone breaks of bytes that end at a place not inside a pair.
std::size_t loneBreaksIn(std::string_view bytes)
{
    std::size_t lone = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf)
            ++i;
        else if (bytes[i] == kCr || bytes[i] == kLf)
            ++lone;
    }
    return lone;
}

// Writes `bytes` with the rule applied at `out`, forwards.
void writeWithTheRule(char* out, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] != kCr && bytes[j] != kLf)
            ++j;
        std::memcpy(out, bytes.data() + i, j - i);
        out += j - i;
        if (j == bytes.size())
            return;
        j += (bytes[j] == kCr && j + 1 < bytes.size() && bytes[j + 1] == kLf) ? 2 : 1;
        out[0] = kCr;
        out[1] = kLf;
        out += 2;
        i = j;
    }
}

// expandBackwards in two parts at once. The upper part [m, kept) moves up by the growth before
// m and its own, on a second thread; the lower part [0, s) grows where it lies, and the bytes
// between, whose result would cover the upper part's first bytes before that part has moved
// them, are copied aside and written last. s is as far below m as the growth before m, so that
// the lower part's result ends below m. False, having changed nothing, when no mark fits, the
// copy would be large, or there is no memory for it.
bool expandInTwo(char* base, const Scan& scan)
{
    const Mark* const middle = markNearTheMiddle(scan);
    if (middle == nullptr || middle->grown == 0 || middle->grown == scan.grown
        || middle->grown > middle->at / 16)
        return false;
    const std::size_t m = middle->at;
    const std::size_t grownBelowM = middle->grown;
    std::size_t s = m - grownBelowM;
    if (base[s - 1] == kCr && base[s] == kLf)
        --s; // the pair stays whole, in the part copied aside
    std::vector<char> aside;
    try {
        aside.assign(base + s, base + m);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A CR at the end of the bytes aside is lone, since m is not inside a pair.
    const std::size_t loneAside = loneBreaksIn({aside.data(), aside.size()});
    const std::size_t grownBelowS = grownBelowM - loneAside;
    const auto upper
        = [&] { expandBackwards(base + m, scan.kept - m, scan.grown - grownBelowM, grownBelowM); };
    std::thread second;
    try {
        second = std::thread(upper);
    } catch (const std::system_error&) {
        upper(); // no thread to be had: the parts one after the other
    }
    expandBackwards(base, s, grownBelowS);
    if (second.joinable())
        second.join();
    writeWithTheRule(base + s + grownBelowS, {aside.data(), aside.size()});
    return true;
}

// The scan for the other code pages, one character at a time.
Scan scanCharacters(std::string_view source, const CodePage& page, LineIndexer& lines)
{
    const std::string_view text = cutAtNul(source);
    Scan scan {text.size(), 0, 0, {}};
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != kCr && c != kLf) {
            at += page.charLength(text.substr(at));
            continue;
        }
        lines.lineBreak(at + scan.grown, at + scan.grown + 1);
        if (c == kCr && at + 1 < text.size() && text[at + 1] == kLf) {
            at += 2;
            continue;
        }
        if (scan.grown == 0)
            scan.firstLone = at;
        ++scan.grown;
        ++at;
    }
    return scan;
}

// Characters cannot be told apart from the end backwards, so here the bytes from the first lone
// break on move up by the whole growth first, and the rule then writes them forwards into place.
void expandForwards(char* base, const Scan& scan, const CodePage& page)
{
    const std::size_t end = scan.kept + scan.grown;
    std::memmove(
        base + scan.firstLone + scan.grown, base + scan.firstLone, scan.kept - scan.firstLone);
    const std::string_view moved(base, end);
    std::size_t in = scan.firstLone + scan.grown;
    std::size_t out = scan.firstLone;
    // The writes stay behind `in` by the growth still to come, so they only ever cover bytes
    // that were read already.
    while (in < end) {
        const char c = base[in];
        if (c == kCr || c == kLf) {
            in += (c == kCr && in + 1 < end && base[in + 1] == kLf) ? 2 : 1;
            base[out++] = kCr;
            base[out++] = kLf;
            continue;
        }
        const std::size_t length = page.charLength(moved.substr(in));
        std::memmove(base + out, base + in, length);
        out += length;
        in += length;
    }
}

enum class Walk { Bytes, Characters };

// Applies the rule to the scanned bytes where they lie and hands back the room they did not take.
LoadedText finishText(platform::FileBytes bytes, const Scan& scan, LineIndexer& lines,
    const CodePage& page, Walk walk)
{
    const std::size_t size = scan.kept + scan.grown;
    if (scan.grown > 0) {
        if (size > bytes.capacity())
            platform::setCapacity(bytes.data, size);
        if (walk == Walk::Bytes) {
            if (scan.kept < kExpandInTwoFrom || !expandInTwo(bytes.data.get(), scan))
                expandBackwards(bytes.data.get(), scan.kept, scan.grown);
        } else
            expandForwards(bytes.data.get(), scan, page);
    }
    bytes.size = size;
    // The room that the text did not take is handed back.
    platform::setCapacity(bytes.data, size);
    LineIndex index = lines.finish(size);
    return {std::move(bytes), std::move(index)};
}

LoadedText loadedText(platform::FileBytes bytes, const CodePage& page, Walk walk)
{
    LineIndexer lines(bytes.size);
    const Scan scan = walk == Walk::Bytes ? scanBytes(bytes.view(), lines)
                                          : scanCharacters(bytes.view(), page, lines);
    return finishText(std::move(bytes), scan, lines, page, walk);
}

// A ByteScan on a thread of its own, fed the steps of a read as they arrive. The thread looks
// only at bytes it was handed, which the reading thread no longer writes; the scan's state is
// the thread's own until join() hands it back.
class StepScanner {
public:
    explicit StepScanner(std::size_t expectedSize)
        : m_lines(expectedSize)
    {
    }
    StepScanner(const StepScanner&) = delete;
    StepScanner& operator=(const StepScanner&) = delete;
    ~StepScanner() { stop(); }

    // The bytes read so far, from the reading thread.
    void hand(std::string_view readSoFar, std::size_t fileSize, platform::ReadStep step)
    {
        if (step == platform::ReadStep::Failed) {
            stop();
            return;
        }
        const bool last = step == platform::ReadStep::Last;
        const Feed feed = last ? Feed::Last : Feed::MoreFollows;
        // The room the read was given at its start may have gone to another program since. The
        // rest of the file must still fit, or the read stops here like an allocation that failed,
        // before the kernel would end the program for the pages it is about to touch. Asked
        // again each time the read has gone half the room's margin further: what the read takes
        // meanwhile stays inside the margin the last answer left.
        if (!last && readSoFar.size() >= m_roomAskedAt + platform::kRoomAskedEvery) {
            m_roomAskedAt = readSoFar.size();
            platform::requireRoom(fileSize - std::min(fileSize, readSoFar.size()));
        }
        if (!m_thread.joinable()) {
            // A read of one step is scanned here, and so is every step when the system has no
            // thread to give; a longer read gets its thread at the first step.
            if (!last && !m_alone) {
                try {
                    m_thread = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    m_alone = true;
                }
            }
            if (!m_thread.joinable()) {
                m_scan.feed(readSoFar, feed);
                return;
            }
        }
        // The step after the one being read now: the thread has its pages backed with memory
        // before the read gets there, so that the read only copies.
        const std::size_t aheadFrom = std::min(fileSize, readSoFar.size() + platform::kReadStep);
        const std::size_t aheadTo = std::min(fileSize, aheadFrom + platform::kReadStep);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_handed.push_back(
                {readSoFar, feed, readSoFar.data() + aheadFrom, aheadTo - aheadFrom});
        }
        m_wake.notify_one();
        if (last)
            m_thread.join();
    }

    // After the last step: the scan, or the failure of the thread.
    [[nodiscard]] const Scan& result()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_scan.result();
    }
    LineIndexer& lines() { return m_lines; }

private:
    void run()
    {
        try {
            for (;;) {
                Step next;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_wake.wait(lock, [&] { return m_stopped || !m_handed.empty(); });
                    if (m_stopped)
                        return;
                    next = m_handed.front();
                    m_handed.pop_front();
                }
                platform::backWithMemory(next.ahead, next.aheadSize);
                m_scan.feed(next.readSoFar, next.feed);
                if (next.feed == Feed::Last)
                    return;
            }
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    LineIndexer m_lines;
    ByteScan m_scan {m_lines};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Step {
        std::string_view readSoFar;
        Feed feed = Feed::MoreFollows;
        const char* ahead = nullptr; // room of the buffer that the read has not reached yet
        std::size_t aheadSize = 0;
    };
    // Each step is scanned as it was handed, so that where a step ends never depends on how
    // fast the thread keeps up. Guarded by m_mutex, as is m_stopped.
    std::deque<Step> m_handed;
    bool m_stopped = false;
    bool m_alone = false; // the steps are scanned on the reading thread
    std::size_t m_roomAskedAt = 0; // where the read stood when the room was last asked for
    std::exception_ptr m_failure; // set by the thread, read after it ended
};

} // namespace

LoadedText loadedTextFromBytes(platform::FileBytes bytes, const CodePage& page)
{
    return loadedText(std::move(bytes), page,
        lineBreakBytesAreWholeCharacters(page) ? Walk::Bytes : Walk::Characters);
}

LoadedText loadedTextByCharacters(platform::FileBytes bytes, const CodePage& page)
{
    return loadedText(std::move(bytes), page, Walk::Characters);
}

LoadedText loadedTextWhileReading(
    const ReadInSteps& read, const CodePage& page, platform::ReadResult& result)
{
    platform::FileBytes bytes;
    if (!lineBreakBytesAreWholeCharacters(page)) {
        result = read(bytes, {});
        if (result.stage != platform::ReadStage::Done)
            return {};
        return loadedText(std::move(bytes), page, Walk::Characters);
    }
    // Declared after the bytes, so that its thread has ended before they are freed.
    StepScanner scanner(0);
    result = read(
        bytes, [&](std::string_view readSoFar, std::size_t fileSize, platform::ReadStep step) {
            scanner.hand(readSoFar, fileSize, step);
        });
    if (result.stage != platform::ReadStage::Done)
        return {};
    const Scan scan = scanner.result();
    return finishText(std::move(bytes), scan, scanner.lines(), page, Walk::Bytes);
}

} // namespace dirpad::editor
