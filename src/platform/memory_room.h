// How much more memory the program may use before the system stops it, and whether a text of a
// given size fits in that. Linux hands out memory that it may not have: a process that touches
// more than its memory cgroup allows, or than the machine has, is ended by the kernel, with no
// error to catch. So a large step (a file's text, another program's paste) is measured against
// the room first and refused like an allocation that failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dirpad::platform {

// The room left; none where nothing of it can be known. On Linux the least of the memory the
// system says is available, the room under the process's memory cgroup and its ancestors, and
// the room under the address-space limit; on Windows the memory that may still be committed and
// the address space left.
[[nodiscard]] std::optional<std::uint64_t> memoryRoom();

// Does taking `bytes` more leave a margin in `room` (none known: it does)?
[[nodiscard]] bool fitsInRoom(std::uint64_t bytes, std::optional<std::uint64_t> room);

// Throws std::bad_alloc when `bytes` more do not fit in the room of the moment.
void requireRoom(std::uint64_t bytes);

// What fits leaves a margin of twice this many bytes: a step that goes on growing, asking
// again each time it has grown by this many, stays inside the room the last answer gave.
inline constexpr std::uint64_t kRoomAskedEvery = std::uint64_t {32} << 20;

// The readings the room is made of, for their tests.
// A field of kibibytes such as "MemAvailable:   N kB" of /proc/meminfo or "VmSize:" of
// /proc/self/status, at the start of a line of `text`, in bytes.
[[nodiscard]] std::optional<std::uint64_t> kibField(std::string_view text, std::string_view key);
// A cgroup's limit less its usage, as its files hold them ("max" or a number of bytes, with a
// line break); none for "max" or a reading that is no number. The usage counts the cache of the
// files the cgroup's processes read, which the kernel hands back before it ends a process: the
// inactive part of it, the line `cacheKey` of the cgroup's memory.stat (`stat`: "key bytes"
// lines), is room too.
[[nodiscard]] std::optional<std::uint64_t> roomUnderLimit(std::string_view limit,
    std::string_view usage, std::string_view stat = {}, std::string_view cacheKey = {});
// The path of the process's memory cgroup in /proc/self/cgroup's text: the v1 "memory"
// controller's when it has one, else the v2 path; `v1` tells which.
struct CgroupPath {
    std::string_view path;
    bool v1 = false;
};
[[nodiscard]] std::optional<CgroupPath> memoryCgroupIn(std::string_view procSelfCgroup);

} // namespace dirpad::platform
