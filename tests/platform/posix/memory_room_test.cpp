// The room left in memory: the readings of /proc and of the memory cgroup's files, the decision
// whether a step fits, and the room of this very process.
#include "platform/memory_room.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using dirpad::platform::fitsInRoom;
using dirpad::platform::kibField;
using dirpad::platform::memoryCgroupIn;
using dirpad::platform::roomUnderLimit;

constexpr std::uint64_t kMiB = std::uint64_t {1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t {1} << 30;

// A value counts only when its key opens a line and the unit is kB, and it comes back in bytes:
// 2048 kB gives 2048 * 1024. A reading that breaks either rule gives nullopt, not zero.
TEST(MemoryRoom, FieldsOfKibibytes)
{
    struct Row {
        const char* name;
        std::string_view text;
        std::optional<std::uint64_t> bytes;
    };
    const std::vector<Row> rows = {
        {"a field of meminfo", "MemTotal:  8000 kB\nMemAvailable:    2048 kB\nCached: 1 kB\n",
            2048 * 1024},
        {"the last line without its break", "MemFree: 1 kB\nMemAvailable: 3 kB", 3 * 1024},
        {"missing", "MemTotal:  8000 kB\n", std::nullopt},
        {"only at the start of a line", "XMemAvailable: 5 kB\n", std::nullopt},
        {"another unit", "MemAvailable: 5 MB\n", std::nullopt},
        {"no number", "MemAvailable: lots kB\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kibField(row.text, "MemAvailable:"), row.bytes);
    }
}

// Room is the limit less the usage that can't be reclaimed, where the inactive file cache is taken
// off the usage first: 1000 - (900 - 500) = 600. The other cache lines in the stat, file and
// active_file, add nothing. Both subtractions stop at zero instead of wrapping, so usage 200 under
// limit 100 leaves 0, and cache 300 against usage 100 leaves the whole 1000.
TEST(MemoryRoom, RoomUnderACgroupsLimit)
{
    struct Row {
        const char* name;
        std::string_view limit;
        std::string_view usage;
        // A stat that is empty, lacks the key or has no number after it counts as no cache, so the
        // room is still known: 1000 - 900 = 100.
        std::string_view stat;
        // nullopt means that no room can be told from this cgroup, which differs from 0, a cgroup
        // that is full.
        std::optional<std::uint64_t> room;
    };
    const std::vector<Row> rows = {
        {"a limit", "1000\n", "400\n", "", 600},
        {"over the limit", "100\n", "200\n", "", 0},
        {"no limit (v2)", "max\n", "400\n", "", std::nullopt},
        {"an unreadable usage", "1000\n", "\n", "", std::nullopt},
        {"the cache of files read is room", "1000\n", "900\n",
            "anon 300\nfile 600\ninactive_file 500\nactive_file 100\n", 600},
        {"a key only as a whole word", "1000\n", "900\n", "inactive_file_x 500\n", 100},
        {"more cache than usage (the readings are not taken at once)", "1000\n", "100\n",
            "inactive_file 300", 1000},
        {"an unreadable stat", "1000\n", "900\n", "inactive_file lots\n", 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(roomUnderLimit(row.limit, row.usage, row.stat, "inactive_file"), row.room);
    }
}

TEST(MemoryRoom, TheMemoryCgroupOfTheProcess)
{
    struct Row {
        const char* name;
        std::string_view text;
        std::optional<std::string_view> path;
        // True when the path comes from a line naming the memory controller, which wins over the
        // "0::" line even when that one stands first.
        bool v1;
    };
    const std::vector<Row> rows = {
        {"v2 alone", "0::/user.slice/app.scope\n", "/user.slice/app.scope", false},
        {"v1's memory controller first", "0::/\n4:memory:/a/b\n3:cpu:/c\n", "/a/b", true},
        {"among other controllers", "3:cpu,memory:/c\n", "/c", true},
        {"no memory cgroup", "3:cpu:/c\n", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto found = memoryCgroupIn(row.text);
        // Ends the test on a mismatch, so that row.path is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(found.has_value(), row.path.has_value());
        if (found) {
            EXPECT_EQ(found->path, *row.path);
            EXPECT_EQ(found->v1, row.v1);
        }
    }
}

// The margin does not merely scale with the step: 1 GiB fits in 2 GiB, yet 32 MiB does not fit in
// 64 MiB, though the ratio is the same. For the largest sizes, adding a margin to the step must
// not wrap to a small number that seems to fit.
TEST(MemoryRoom, AStepFitsWithItsWayAndAMargin)
{
    struct Row {
        const char* name;
        std::uint64_t bytes;
        // nullopt is an unknown room, and then a step of any size is let through.
        std::optional<std::uint64_t> room;
        bool fits;
    };
    const std::vector<Row> rows = {
        {"nothing known", 100 * kGiB, std::nullopt, true},
        {"a gigabyte in two", kGiB, 2 * kGiB, true},
        {"a gigabyte in a little more", kGiB, kGiB + 100 * kMiB, false},
        {"2 GB in 1.5 GB", 2 * kGiB, 3 * kGiB / 2, false},
        {"a small step when the memory is nearly gone", 32 * kMiB, 64 * kMiB, false},
        {"a size that would wrap around", UINT64_MAX - 10, UINT64_MAX, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitsInRoom(row.bytes, row.room), row.fits);
    }
}

TEST(MemoryRoom, ThisProcessHasRoomButNotBeyondTheMachine)
{
    const std::optional<std::uint64_t> room = dirpad::platform::memoryRoom();
    ASSERT_TRUE(room.has_value()); // Linux always tells the memory available
    EXPECT_GT(*room, 0U);
    // The room is a live reading, so 100 MiB is added to keep this check true on a machine that is
    // nearly full.
    EXPECT_TRUE(fitsInRoom(kMiB, *room + 100 * kMiB));
    // A step as large as the whole room leaves nothing for the margin.
    EXPECT_FALSE(fitsInRoom(*room, *room));
}

} // namespace
