#include "platform/memory_room.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace dirpad::platform {

namespace {

std::optional<std::string> readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void takeLeast(std::optional<std::uint64_t>& room, std::optional<std::uint64_t> other)
{
    if (other && (!room || *other < *room))
        room = other;
}

// The room under the memory cgroup at `path` and each of its ancestors, the files of a level
// named `limit` and `usage`, below the hierarchy's mount `root`. Where the process sees another
// root than the one its path is told from (a container), the levels that are not there are
// passed over, and the mount's own root is read.
std::optional<std::uint64_t> roomUnderCgroup(const std::string& root, std::string path,
    const char* limit, const char* usage, const char* cacheKey)
{
    std::optional<std::uint64_t> room;
    for (;;) {
        const std::string level = root + path;
        const std::optional<std::string> most = readSmallFile(level + "/" + limit);
        const std::optional<std::string> used = readSmallFile(level + "/" + usage);
        if (most && used) {
            const std::string stat = readSmallFile(level + "/memory.stat").value_or("");
            takeLeast(room, roomUnderLimit(*most, *used, stat, cacheKey));
        }
        if (path.empty() || path == "/")
            return room;
        path.erase(path.rfind('/'));
    }
}

std::optional<std::uint64_t> roomUnderAddressSpaceLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const std::optional<std::string> status = readSmallFile("/proc/self/status");
    if (!status)
        return std::nullopt;
    const std::optional<std::uint64_t> used = kibField(*status, "VmSize:");
    if (!used)
        return std::nullopt;
    const auto most = static_cast<std::uint64_t>(limit.rlim_cur);
    return most > *used ? most - *used : 0;
}

} // namespace

std::optional<std::uint64_t> memoryRoom()
{
    std::optional<std::uint64_t> room;
    if (const std::optional<std::string> meminfo = readSmallFile("/proc/meminfo"))
        takeLeast(room, kibField(*meminfo, "MemAvailable:"));
    if (const std::optional<std::string> groups = readSmallFile("/proc/self/cgroup")) {
        if (const std::optional<CgroupPath> group = memoryCgroupIn(*groups)) {
            const std::string path(group->path);
            takeLeast(room,
                group->v1 ? roomUnderCgroup("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes",
                    "memory.usage_in_bytes", "total_inactive_file")
                          : roomUnderCgroup("/sys/fs/cgroup", path, "memory.max", "memory.current",
                              "inactive_file"));
        }
    }
    takeLeast(room, roomUnderAddressSpaceLimit());
    return room;
}

} // namespace dirpad::platform
