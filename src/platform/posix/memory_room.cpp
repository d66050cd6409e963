#include "platform/memory_room.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace dirpad::platform {

namespace {

std::optional<std::string> readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char part[4096];
    for (;;) {
        const ssize_t n = ::read(fd, part, sizeof part);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(part, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// A limit of this many digits (an exabyte and more) is none: v1 writes its largest number.
constexpr std::size_t kNoLimitDigits = 19;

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
        // A level without a limit ("max", or v1's largest number) is passed over unread.
        const std::optional<std::string> most = readSmallFile(level + "/" + limit);
        if (most && most->rfind("max", 0) != 0
            && std::min(most->find('\n'), most->size()) < kNoLimitDigits) {
            const std::optional<std::string> used = readSmallFile(level + "/" + usage);
            const std::string stat = readSmallFile(level + "/memory.stat").value_or("");
            if (used)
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
