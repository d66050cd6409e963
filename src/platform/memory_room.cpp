/*
 * Decides whether a memory-hungry step fits the room that is left, and parses the texts of /proc
 * and cgroup files into byte counts. The parsers work on views of the caller's text and copy
 * nothing, so a returned CgroupPath is good only while that text lives. A number that is missing
 * or malformed gives no value rather than zero: zero would refuse every step, while an unknown
 * room lets a step go ahead.
 */
#include "platform/memory_room.h"

#include <algorithm>
#include <charconv>
#include <new>

namespace dirpad::platform {

namespace {

// What a large step takes beyond its own bytes (its index, the conversion's buffers, what the
// window draws) is left in the room, and so is a part of the room for the rest of the machine.
constexpr std::uint64_t kMarginBytes = 2 * kRoomAskedEvery;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be decimal digits that fit 64 bits; "max", a sign, trailing words
// and an overflow all give none.
std::optional<std::uint64_t> number(std::string_view text)
{
    text = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The number of the line "key N" of a cgroup's memory.stat.
std::optional<std::uint64_t> statField(std::string_view text, std::string_view key)
{
    if (key.empty())
        return std::nullopt;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // The space must follow the key directly, so the key "file" does not take the line
        // "file_mapped 4096".
        if (line.size() > key.size() && line.substr(0, key.size()) == key
            && line[key.size()] == ' ')
            return number(line.substr(key.size() + 1));
        at = end + 1;
    }
    return std::nullopt;
}

} // namespace

bool fitsInRoom(std::uint64_t bytes, std::optional<std::uint64_t> room)
{
    if (!room)
        return true;
    // A step takes about an eighth more than its text on the way.
    const std::uint64_t needed = bytes + bytes / 8 + kMarginBytes;
    // The sum can wrap past 64 bits, and then it comes out below `bytes`, which counts as not
    // fitting. For 80 MiB it is 80 + 10 + 64 = 154 MiB.
    return needed >= bytes && needed <= *room;
}

void requireRoom(std::uint64_t bytes)
{
    if (!fitsInRoom(bytes, memoryRoom()))
        throw std::bad_alloc();
}

std::optional<std::uint64_t> kibField(std::string_view text, std::string_view key)
{
    // A match inside a line is passed over: "Cached:" must not be found in "SwapCached:". The key
    // needs its colon, or the colon would be left in front of the number and spoil it.
    std::size_t at = text.find(key);
    while (at != std::string_view::npos && at > 0 && text[at - 1] != '\n')
        at = text.find(key, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view line = text.substr(at + key.size());
    line = line.substr(0, line.find('\n'));
    line = trimmed(line);
    constexpr std::string_view kUnit = " kB";
    if (line.size() < kUnit.size() || line.substr(line.size() - kUnit.size()) != kUnit)
        return std::nullopt;
    const std::optional<std::uint64_t> kib = number(line.substr(0, line.size() - kUnit.size()));
    // Refuses a count whose product with 1024 would overflow.
    if (!kib || *kib > UINT64_MAX / 1024)
        return std::nullopt;
    return *kib * 1024;
}

std::optional<std::uint64_t> roomUnderLimit(std::string_view limit, std::string_view usage,
    std::string_view stat, std::string_view cacheKey)
{
    const std::optional<std::uint64_t> most = number(limit);
    std::optional<std::uint64_t> used = number(usage);
    if (!most || !used)
        return std::nullopt;
    // Capped at the usage, since the unsigned difference would wrap if the cache were larger. With
    // limit 100, usage 90 and cache 30, 60 count as used and the room is 40.
    if (const std::optional<std::uint64_t> cache = statField(stat, cacheKey))
        *used -= std::min(*used, *cache);
    return *most > *used ? *most - *used : 0;
}

std::optional<CgroupPath> memoryCgroupIn(std::string_view procSelfCgroup)
{
    std::optional<CgroupPath> found;
    while (!procSelfCgroup.empty()) {
        const std::size_t end = procSelfCgroup.find('\n');
        const std::string_view line = procSelfCgroup.substr(0, end);
        procSelfCgroup
            = end == std::string_view::npos ? std::string_view {} : procSelfCgroup.substr(end + 1);
        // hierarchy-ID:controller-list:path
        const std::size_t first = line.find(':');
        const std::size_t second
            = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // The v2 line, "0::/path", is only remembered, because a v1 memory line may still follow
        // and takes precedence.
        if (controllers.empty() && line.substr(0, first) == "0") {
            if (!found)
                found = CgroupPath {path, false};
            continue;
        }
        // Controllers are compared as whole names between commas, so "cpu,memory" matches but a
        // longer name containing "memory" does not.
        for (std::string_view rest = controllers; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            if (rest.substr(0, comma) == "memory")
                return CgroupPath {path, true};
            rest = comma == std::string_view::npos ? std::string_view {} : rest.substr(comma + 1);
        }
    }
    return found;
}

} // namespace dirpad::platform
