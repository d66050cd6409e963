// The load's single scan (NUL cut, line-break rule and line index at once, growing the text in
// its own buffer, also while the bytes are still being read) against the rule and the index made
// one after the other, on crafted cases and on random bytes; and loadText on real files,
// including files changed while they are read and running out of memory.
#include "editor/loaded_text.h"
#include "editor/text_file.h"
#include "editor/text_format.h"
#include "platform/memory_room.h"
#include "support/file_bytes.h"
#include "support/locale_scope.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using dirpad::CodePage;
using dirpad::editor::kLineBlockSize;
using dirpad::editor::LoadedText;
using namespace std::string_literals;

enum class Room { None, AsMuchAgain };

dirpad::platform::FileBytes bufferOf(const std::string& bytes, Room room)
{
    dirpad::platform::FileBytes buffer {
        dirpad::platform::allocateBytes(bytes.size(), room == Room::AsMuchAgain ? bytes.size() : 0),
        bytes.size()};
    std::memcpy(buffer.data.get(), bytes.data(), bytes.size());
    return buffer;
}

// The rule written the simplest way: one character at a time, up to the first NUL.
std::string ruleByHand(const std::string& in, const CodePage& page)
{
    const std::string_view kept = dirpad::editor::cutAtNul(in);
    std::string out;
    for (std::size_t i = 0; i < kept.size();) {
        if (kept[i] == '\r' || kept[i] == '\n') {
            i += kept.substr(i, 2) == "\r\n" ? 2 : 1;
            out += "\r\n";
            continue;
        }
        const std::size_t n = page.charLength(kept.substr(i));
        out.append(kept.substr(i, n));
        i += n;
    }
    return out;
}

// A read that hands `in` over in steps of `step` bytes, as readWholeFile does with a file, into
// a buffer with room as much again; `failAfter` steps in, it fails instead.
dirpad::editor::ReadInSteps readInSteps(
    const std::string& in, std::size_t step, std::size_t failAfter = SIZE_MAX)
{
    return [&in, step, failAfter](
               dirpad::platform::FileBytes& out, const dirpad::platform::ReadProgress& progress) {
        out = bufferOf(in, Room::AsMuchAgain);
        out.size = 0;
        for (std::size_t steps = 0; out.size < in.size(); ++steps) {
            if (steps == failAfter) {
                progress(out.view(), in.size(), dirpad::platform::ReadStep::Failed);
                out = {};
                return dirpad::platform::ReadResult {dirpad::platform::ReadStage::Read, EIO};
            }
            out.size += std::min(step, in.size() - out.size);
            if (out.size < in.size())
                progress(out.view(), in.size(), dirpad::platform::ReadStep::More);
        }
        progress(out.view(), in.size(), dirpad::platform::ReadStep::Last);
        return dirpad::platform::ReadResult {};
    };
}

// Every way of loading, with and without room behind the bytes, and read in steps of
// every size that can split a CR LF or a 64-byte scan step, must give what the rule by hand and
// a separate indexing pass give.
void expectSameAsTwoPasses(const std::string& in, const CodePage& page)
{
    const std::string text = ruleByHand(in, page);
    const dirpad::editor::LineIndex index = dirpad::editor::indexLines(text);
    const auto expectText = [&](const LoadedText& loaded) {
        ASSERT_EQ(loaded.bytes.view(), text);
        EXPECT_GE(loaded.bytes.capacity(), text.size());
        EXPECT_EQ(loaded.lines.lfBefore, index.lfBefore);
        EXPECT_EQ(loaded.lines.longestLine, index.longestLine);
    };
    for (const Room room : {Room::None, Room::AsMuchAgain}) {
        SCOPED_TRACE(room == Room::None ? "no room" : "room as much again");
        {
            SCOPED_TRACE("scan");
            expectText(dirpad::editor::loadedTextFromBytes(bufferOf(in, room), page));
        }
        {
            SCOPED_TRACE("walk by characters");
            expectText(dirpad::editor::loadedTextByCharacters(bufferOf(in, room), page));
        }
    }
    for (const std::size_t step : {1, 2, 3, 63, 64, 65, 4099}) {
        SCOPED_TRACE("read in steps of " + std::to_string(step));
        dirpad::platform::ReadResult read {dirpad::platform::ReadStage::Open, 0};
        const LoadedText loaded
            = dirpad::editor::loadedTextWhileReading(readInSteps(in, step), page, read);
        ASSERT_EQ(read.stage, dirpad::platform::ReadStage::Done);
        expectText(loaded);
    }
}

std::string xs(std::size_t count)
{
    return std::string(count, 'x');
}

struct Row {
    const char* name;
    std::string in;
};

TEST(loaded_text, one_scan_equals_rule_then_index)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const Row rows[] = {
        {"empty", ""},
        {"no break", "abc"},
        {"each kind of break", "a\nb\rc\r\nd\n\re\r\r\nf"},
        {"only breaks", "\n\r\n\r"},
        {"lone CR at the very end", "a\r"},
        {"CR LF at the very end", "a\r\n"},
        {"lone LF first", "\nabc"},
        {"result's LF ends a block", xs(kLineBlockSize - 2) + "\nz"},
        {"result's LF starts a block", xs(kLineBlockSize - 1) + "\nz"},
        {"CR ends a block, its LF starts the next", xs(kLineBlockSize - 1) + "\r\nz"},
        {"a lone LF moves a CR LF across a block edge", "\n" + xs(kLineBlockSize - 3) + "\r\nz"},
        {"CR LF split across the 64-byte scan step", xs(63) + "\r\n" + xs(70) + "\n"},
        {"breaks in the tail after the last 64-byte step", xs(64) + "a\rb\nc\r\n"},
        {"line of several blocks", "a\n" + xs(3 * kLineBlockSize + 5) + "\nb"},
        {"longest line is the last", "a\r\nbb\ncccc"},
        {"thousands of empty lines double the text", std::string(3 * kLineBlockSize, '\n')},
        {"NUL at the start", "\0a\nb"s},
        {"NUL in the middle", "ab\ncd\0ef\n"s},
        {"NUL right after a CR", "ab\r\0\n"s},
        {"NUL inside a 64-byte step after breaks", "a\nb\r" + xs(20) + "\0\n\n"s + xs(80)},
        {"NUL after the first step", xs(100) + "\n\0"s},
        {"invalid UTF-8 and control bytes", "\xff\xc3\n\x01\x7f\t\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameAsTwoPasses(row.in, CodePage::current());
    }
}

TEST(loaded_text, big5_trail_bytes_stay_in_their_characters)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const Row rows[] = {
        {"trail byte 0x5C", "\xa5\x5c\n\xa5\x5c"},
        {"trail bytes in the 0x40 range", "\xa4\x40\r\xa4\x7e\r\n"},
        {"lead byte before a break", "\xa5\n\xa5\r"},
        {"lead byte before a NUL", "\xa5\0\n"s},
        {"characters across a block edge",
            xs(kLineBlockSize - 1) + "\xa4\x40\n" + xs(70) + "\xb3\x5c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameAsTwoPasses(row.in, CodePage::current());
    }
}

TEST(loaded_text, random_bytes_agree_with_the_two_passes)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    std::mt19937 random(20261216);
    // Bytes weighted towards CR and LF, with a NUL now and then, so every kind of break and cut
    // turns up, at lengths that cross several blocks.
    std::uniform_int_distribution<int> pick(0, 999);
    std::uniform_int_distribution<int> anyByte(1, 255);
    for (int round = 0; round < 300; ++round) {
        std::string in(static_cast<std::size_t>(random() % (3 * kLineBlockSize)), 'x');
        const int breaks = pick(random) % 400;
        for (char& c : in) {
            const int p = pick(random);
            c = p < breaks / 2 ? '\r'
                : p < breaks   ? '\n'
                : p == 999     ? '\0'
                               : static_cast<char>(anyByte(random));
        }
        SCOPED_TRACE(round);
        expectSameAsTwoPasses(in, CodePage::current());
        if (HasFatalFailure())
            return;
    }
}

class LoadText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.valid()); }

    std::string path(const std::string& name) const { return m_dir.path(name); }

    dirpad::testing::TempDir m_dir {"loaded-text"};
};

TEST_F(LoadText, a_large_file_grows_in_its_own_buffer_and_keeps_no_spare_room)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    // Large enough for a mapped buffer; LF lines grow, CR LF lines are kept as they are.
    std::string lf;
    for (int i = 0; lf.size() < (3u << 20); ++i)
        lf += "line " + std::to_string(i) + "\n";
    const std::string crlf = dirpad::editor::textFromFileBytes(lf, CodePage::current());
    dirpad::testing::write(path("lf"), lf);
    dirpad::testing::write(path("crlf"), crlf);
    for (const char* name : {"lf", "crlf"}) {
        SCOPED_TRACE(name);
        const LoadedText loaded = dirpad::editor::loadText(path(name), CodePage::current());
        ASSERT_EQ(loaded.bytes.view(), crlf);
        EXPECT_EQ(loaded.lines.lfBefore, dirpad::editor::indexLines(crlf).lfBefore);
        // What the text did not take of the room for growth went back: at most one huge page.
        EXPECT_LT(loaded.bytes.capacity(), crlf.size() + (2u << 20));
    }
}

// A text long enough to grow in two parts at once (the part above a step's end near the middle
// on a second thread, the bytes just below it set aside): whatever break a step's end or the
// edge of the part set aside cuts, the result is the rule's.
TEST(loaded_text, a_long_text_grown_in_two_parts_equals_the_rule)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const CodePage page = CodePage::current();
    constexpr std::size_t kMiB = std::size_t {1} << 20;
    std::mt19937 random(11);
    std::string lines;
    const char* const breaks[] = {"\n", "\r", "\r\n", "\n\r"};
    while (lines.size() < 10 * kMiB) {
        lines.append(10 + random() % 70, static_cast<char>('a' + random() % 26));
        lines += breaks[random() % 4];
    }
    struct Case {
        const char* name;
        std::size_t step;
        std::string text;
    };
    std::vector<Case> cases;
    for (const std::size_t step : {kMiB, kMiB + 1, kMiB - 1, 3 * kMiB + 7})
        cases.push_back({"lines of every break", step, lines});
    // A CR LF cut by every step's end, and a lone CR just before it.
    std::string cut = lines;
    for (std::size_t at = kMiB; at + 1 < cut.size(); at += kMiB) {
        cut[at - 1] = '\r';
        cut[at] = '\n';
        cut[at - 2] = '\r';
    }
    cases.push_back({"CR LF across each step's end", kMiB, cut});
    // Only LF lines, so the part set aside starts anywhere in a line.
    std::string lf;
    while (lf.size() < 9 * kMiB + 5)
        lf += "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123\n";
    cases.push_back({"LF lines", kMiB, lf});
    // A CR LF right where the part set aside begins: as far below the middle step's end as the
    // lone breaks before that end (the scan of a step holds its last byte back, for a CR there).
    for (const std::size_t middle : {5 * kMiB - 1, 5 * kMiB}) {
        std::string pairAside = lf.substr(0, 10 * kMiB + 5);
        for (int round = 0; round < 4; ++round) {
            const auto lone = static_cast<std::size_t>(
                std::count(pairAside.begin(), pairAside.begin() + middle, '\n')
                - std::count(pairAside.begin(), pairAside.begin() + middle - 1, '\r'));
            pairAside[middle - lone - 1] = '\r';
            pairAside[middle - lone] = '\n';
        }
        cases.push_back({"CR LF where the part set aside begins", kMiB, pairAside});
    }
    cases.push_back({"LF lines ending in a NUL", kMiB, lf.substr(0, 9 * kMiB) + '\0' + "tail\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", steps of " + std::to_string(c.step));
        const std::string text = ruleByHand(c.text, page);
        dirpad::platform::ReadResult read;
        const LoadedText loaded
            = dirpad::editor::loadedTextWhileReading(readInSteps(c.text, c.step), page, read);
        ASSERT_EQ(read.stage, dirpad::platform::ReadStage::Done);
        ASSERT_EQ(loaded.bytes.size, text.size());
        EXPECT_TRUE(loaded.bytes.view() == text);
        EXPECT_EQ(loaded.lines.lfBefore, dirpad::editor::indexLines(text).lfBefore);
    }
}

TEST(loaded_text, a_read_that_fails_midway_gives_its_failure_and_no_text)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    std::string in;
    for (int i = 0; in.size() < 3 * kLineBlockSize; ++i)
        in += "line " + std::to_string(i) + "\n";
    for (const std::size_t failAfter : {0, 1, 5}) {
        SCOPED_TRACE(failAfter);
        dirpad::platform::ReadResult read;
        const LoadedText loaded = dirpad::editor::loadedTextWhileReading(
            readInSteps(in, kLineBlockSize / 2, failAfter), CodePage::current(), read);
        EXPECT_EQ(read.stage, dirpad::platform::ReadStage::Read);
        EXPECT_EQ(read.error, EIO);
        EXPECT_EQ(loaded.bytes.size, 0u);
    }
}

// The memory the read was given at its start went to another program while it read: before the
// next step, whose pages the kernel would end the program for, the read stops as an allocation
// that failed, and the bytes and the scanning thread are let go of.
TEST(loaded_text, a_read_whose_rest_no_longer_fits_stops_as_an_allocation_that_failed)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const std::optional<std::uint64_t> room = dirpad::platform::memoryRoom();
    if (!room)
        GTEST_SKIP() << "the system tells no room; an allocation there fails by itself";
    // Long enough for the room to be asked for more than once on the way.
    constexpr std::size_t kStep = dirpad::platform::kReadStep;
    std::string in;
    for (int i = 0; in.size() < 2 * dirpad::platform::kRoomAskedEvery + 2 * kStep; ++i)
        in += "line " + std::to_string(i) + "\n";
    for (const std::size_t shortFrom : {std::size_t {0}, std::size_t {3}}) {
        SCOPED_TRACE(shortFrom);
        std::size_t steps = 0;
        // The same read, except that from the step `shortFrom` on, the rest of the file is as
        // large as all the room the system has.
        const auto read = [&](dirpad::platform::FileBytes& out,
                              const dirpad::platform::ReadProgress& progress) {
            return readInSteps(in, kStep)(out,
                [&](std::string_view readSoFar, std::size_t fileSize,
                    dirpad::platform::ReadStep step) {
                    const bool short_ = steps++ >= shortFrom;
                    progress(readSoFar,
                        short_ ? readSoFar.size() + static_cast<std::size_t>(*room) : fileSize,
                        step);
                });
        };
        dirpad::platform::ReadResult result;
        EXPECT_THROW(
            (void)dirpad::editor::loadedTextWhileReading(read, CodePage::current(), result),
            std::bad_alloc);
    }
    // With the file's own size, the same read gives the text.
    dirpad::platform::ReadResult result;
    const LoadedText loaded = dirpad::editor::loadedTextWhileReading(
        readInSteps(in, kStep), CodePage::current(), result);
    EXPECT_EQ(result.stage, dirpad::platform::ReadStage::Done);
    EXPECT_TRUE(loaded.bytes.view() == ruleByHand(in, CodePage::current()));
}

// A file of several read steps that another program changes after the first step has been
// read: the text is what was read, with the rule applied and its index made over exactly
// those bytes.
TEST_F(LoadText, a_file_changed_while_it_is_read_gives_the_bytes_read_and_their_index)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    constexpr std::size_t kStep = dirpad::platform::kReadStep;
    std::string original;
    for (int i = 0; original.size() < 2 * kStep + kStep / 2; ++i)
        original += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> change; // done after the first step
        std::string expectedBytes; // what the read finds
    };
    std::string rewritten = original;
    rewritten[kStep + 10] = '\r'; // a lone CR, then a NUL in the last step
    rewritten[2 * kStep + 7] = '\0';
    const Case cases[] = {
        {"shrunk into its second step",
            [&](const std::string& file) { std::filesystem::resize_file(file, kStep + kStep / 3); },
            original.substr(0, kStep + kStep / 3)},
        {"shrunk to the first step",
            [&](const std::string& file) { std::filesystem::resize_file(file, kStep); },
            original.substr(0, kStep)},
        {"grown", [&](const std::string& file) { std::ofstream(file, std::ios::app) << "more\n"; },
            original},
        {"rewritten behind the first step",
            [&](const std::string& file) { dirpad::testing::write(file, rewritten); }, rewritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dirpad::testing::write(path("f"), original);
        bool changed = false;
        dirpad::platform::ReadResult read;
        const LoadedText loaded = dirpad::editor::loadedTextWhileReading(
            [&](dirpad::platform::FileBytes& out, const dirpad::platform::ReadProgress& progress) {
                return dirpad::platform::readWholeFile(path("f"), out,
                    dirpad::platform::ReadRoom::AsMuchAgain,
                    [&](std::string_view readSoFar, std::size_t fileSize,
                        dirpad::platform::ReadStep step) {
                        progress(readSoFar, fileSize, step);
                        if (!changed) {
                            changed = true;
                            c.change(path("f"));
                        }
                    });
            },
            CodePage::current(), read);
        ASSERT_EQ(read.stage, dirpad::platform::ReadStage::Done);
        ASSERT_TRUE(changed);
        const std::string text = ruleByHand(c.expectedBytes, CodePage::current());
        ASSERT_EQ(loaded.bytes.view(), text);
        EXPECT_EQ(loaded.lines.lfBefore, dirpad::editor::indexLines(text).lfBefore);
        EXPECT_EQ(loaded.lines.longestLine, dirpad::editor::indexLines(text).longestLine);
    }
}

// The process's open descriptors and mapped address space, to see that a failed load left
// nothing behind.
struct Footprint {
    long descriptors = 0;
    long addressSpaceKb = 0;
};

[[maybe_unused]] Footprint footprint()
{
    Footprint now;
    now.descriptors = std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
        std::filesystem::directory_iterator());
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0)
            now.addressSpaceKb = std::stol(line.substr(7));
    }
    return now;
}

TEST_F(LoadText, running_out_of_memory_throws_bad_alloc_and_leaves_nothing_behind)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the address sanitizer's shadow memory does not work under an address-space limit";
#else
    DIRPAD_USE_LOCALE("C.UTF-8");
    // Every byte a lone LF: the text doubles, so it fails while growing when the file itself fit.
    const std::size_t size = 16u << 20;
    dirpad::testing::write(path("f"), std::string(size, '\n'));
    struct Case {
        const char* name;
        std::size_t limitAbove; // address space allowed beyond what the process has
    };
    const Case cases[] = {
        {"the file does not fit", size / 2},
        {"the file fits, its growth does not", size + size / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child of its own, so that the limit binds nothing else.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Footprint before = footprint();
            const rlim_t limit = static_cast<rlim_t>(before.addressSpaceKb) * 1024 + c.limitAbove;
            const rlimit rl {limit, limit};
            ::setrlimit(RLIMIT_AS, &rl);
            int code = 1;
            try {
                const LoadedText loaded = dirpad::editor::loadText(path("f"), CodePage::current());
                code = 2;
            } catch (const std::bad_alloc&) {
                const Footprint after = footprint();
                code = after.descriptors == before.descriptors
                        && after.addressSpaceKb <= before.addressSpaceKb + 1024
                    ? 0
                    : 3;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: another error, 2: no error, 3: a descriptor or memory was left behind";
    }
#endif
}

} // namespace
