/*
 * Reads a mountinfo text line by line, cuts each line into fields at its blanks, and builds a
 * MountInfo from each line that passes the checks. The cut comes before the escapes are decoded: a
 * blank inside a path is written \040, and decoding first would split that path in two.
 */
#include "platform/posix/mountinfo.h"

#include <charconv>

namespace dirpad::platform {

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos == line.size())
            break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

// The whole text must be digits that fit an unsigned: "8" gives 8, while "8x", "-1" and an empty
// text fail.
bool parseNumber(std::string_view text, unsigned& value)
{
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseDevice(std::string_view text, unsigned& major, unsigned& minor)
{
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && parseNumber(text.substr(0, colon), major)
        && parseNumber(text.substr(colon + 1), minor);
}

} // namespace

std::string unescapeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1])
            && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            const int value
                = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // \134 gives 1*64 + 3*8 + 4 = 92, a backslash; \777 would give 511, more than a byte
            // holds, and stays as written.
            if (value <= 0xff) {
                out.push_back(static_cast<char>(value));
                // The loop's own ++i passes the fourth character, so a decoded backslash never
                // starts another escape.
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::optional<MountInfo> parseMountInfoLine(std::string_view line)
{
    // id parent major:minor root mount-point options [optional fields...] - type source
    // super-options
    const std::vector<std::string_view> fields = splitFields(line);
    // The six fixed fields are skipped, so that the "-" found is the one that ends the optional
    // fields.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // A type must follow the separator. Passing this also proves at least eight fields, which
    // makes the fixed indexes below valid.
    if (separator + 1 >= fields.size())
        return std::nullopt;

    MountInfo info;
    if (!parseDevice(fields[2], info.major, info.minor))
        return std::nullopt;
    info.root = unescapeMountField(fields[3]);
    info.mountPoint = unescapeMountField(fields[4]);
    info.fsType = unescapeMountField(fields[separator + 1]);
    if (separator + 2 < fields.size())
        info.source = unescapeMountField(fields[separator + 2]);
    if (separator + 3 < fields.size())
        info.superOptions = unescapeMountField(fields[separator + 3]);
    if (info.mountPoint.empty() || info.mountPoint.front() != '/')
        return std::nullopt;
    return info;
}

std::vector<MountInfo> parseMountInfo(std::string_view text)
{
    std::vector<MountInfo> mounts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto info = parseMountInfoLine(text.substr(pos, end - pos)))
            mounts.push_back(std::move(*info));
        // Without a final newline this is size + 1, which ends the loop too.
        pos = end + 1;
    }
    return mounts;
}

} // namespace dirpad::platform
