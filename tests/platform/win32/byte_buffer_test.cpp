// Memory for a text on Windows: a large buffer is address space reserved with room behind it, of
// which only the part in use is committed; it grows into the room without moving, beyond it by
// moving, and gives pages back when it shrinks, keeping its bytes each time.
#include "platform/byte_buffer.h"
#include "platform/memory_room.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <windows.h>

namespace dirpad::platform {
namespace {

constexpr std::size_t kMb = std::size_t {1} << 20;

// Whether the page that holds `address` is committed.
bool committed(const char* address)
{
    MEMORY_BASIC_INFORMATION info {};
    return VirtualQuery(address, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT;
}

TEST(Win32ByteBuffer, ReservesRoomAndCommitsWhatIsUsed)
{
    ByteBuffer buffer = allocateBytes(3 * kMb, 3 * kMb);
    ASSERT_TRUE(buffer.get_deleter().mapped);
    EXPECT_EQ(buffer.get_deleter().capacity, 3 * kMb);
    EXPECT_EQ(buffer.get_deleter().reserved, 6 * kMb);
    std::memset(buffer.get(), 'a', 3 * kMb);
    EXPECT_TRUE(committed(buffer.get() + 3 * kMb - 1));
    EXPECT_FALSE(committed(buffer.get() + 3 * kMb));

    struct Step {
        const char* name;
        std::size_t capacity;
        bool stays; // the bytes stay where they are
    };
    const Step steps[] = {
        {"grows into its room", 5 * kMb, true},
        {"shrinks", 2 * kMb, true},
        {"grows again into its room", 6 * kMb, true},
        {"grows beyond its room", 9 * kMb, false},
    };
    std::size_t kept = 3 * kMb;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const char* before = buffer.get();
        setCapacity(buffer, step.capacity);
        EXPECT_EQ(buffer.get() == before, step.stays);
        EXPECT_GE(buffer.get_deleter().capacity, step.capacity);
        kept = std::min(kept, step.capacity);
        EXPECT_EQ(buffer[0], 'a');
        EXPECT_EQ(buffer[kept - 1], 'a');
        // A new end can be written.
        if (step.capacity > kept)
            buffer[step.capacity - 1] = 'z';
        if (step.capacity < 3 * kMb) {
            EXPECT_FALSE(committed(buffer.get() + step.capacity));
        }
    }
}

TEST(Win32ByteBuffer, SmallBuffersComeFromTheHeap)
{
    ByteBuffer buffer = allocateBytes(100, 100);
    EXPECT_FALSE(buffer.get_deleter().mapped);
    EXPECT_EQ(buffer.get_deleter().capacity, 200u);
    std::memcpy(buffer.get(), "text", 4);
    setCapacity(buffer, 4 * kMb);
    EXPECT_EQ(std::memcmp(buffer.get(), "text", 4), 0);
    EXPECT_GE(buffer.get_deleter().capacity, 4 * kMb);
}

// A buffer larger than what may still be committed is refused before any of it is: where the
// system commits lazily (Wine), the read into it would otherwise go on until the machine's
// memory runs out.
TEST(Win32ByteBuffer, ABufferBeyondTheCommitRoomIsRefusedUpFront)
{
    const std::optional<std::uint64_t> room = memoryRoom();
    ASSERT_TRUE(room.has_value());
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof(status);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_LE(*room, status.ullTotalPageFile);
    const auto tooLarge = static_cast<std::size_t>(*room + (std::uint64_t {1} << 30));
    EXPECT_THROW((void)allocateBytes(tooLarge), std::bad_alloc);
    ByteBuffer fits = allocateBytes(64 * kMb);
    EXPECT_TRUE(fits != nullptr);
}

} // namespace
} // namespace dirpad::platform
