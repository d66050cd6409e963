// The mountinfo parser on any text must not crash and must keep only lines with an absolute mount
// point; and fields written the way the kernel escapes them must come back exactly.
#include "fuzz_check.h"
#include "platform/posix/mountinfo.h"

#include <cstdint>
#include <string>
#include <vector>

using dirpad::platform::MountInfo;

namespace {

// The kernel's escaping of a mountinfo field: blank, tab, newline and backslash as octal.
std::string escape(std::string_view field)
{
    std::string out;
    for (char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto v = static_cast<unsigned char>(c);
            out += '\\';
            out += static_cast<char>('0' + (v >> 6));
            out += static_cast<char>('0' + ((v >> 3) & 7));
            out += static_cast<char>('0' + (v & 7));
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> splitAtNul(std::string_view text, std::size_t count)
{
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t nul = text.find('\0');
        if (nul == std::string_view::npos)
            break;
        pieces.emplace_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    pieces.emplace_back(text);
    pieces.resize(count);
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::size_t lines = 1;
    for (char c : input)
        lines += c == '\n';
    const std::vector<MountInfo> mounts = dirpad::platform::parseMountInfo(input);
    FUZZ_CHECK(mounts.size() <= lines);
    for (const MountInfo& m : mounts)
        FUZZ_CHECK(!m.mountPoint.empty() && m.mountPoint.front() == '/');

    // Unescaping never grows a field, and leaves a field without a backslash alone.
    const std::string unescaped = dirpad::platform::unescapeMountField(input);
    FUZZ_CHECK(unescaped.size() <= input.size());
    if (input.find('\\') == std::string_view::npos)
        FUZZ_CHECK(unescaped == input);
    FUZZ_CHECK(dirpad::platform::unescapeMountField(escape(input)) == input);

    // A well-formed line built from the input's pieces.
    if (size < 2)
        return 0;
    std::vector<std::string> f = splitAtNul(input.substr(2), 5);
    for (std::string& piece : f)
        if (piece.empty())
            piece = "x";
    f[1].insert(0, "/");
    const std::string line = "36 35 " + std::to_string(data[0]) + ":" + std::to_string(data[1])
        + " " + escape(f[0]) + " " + escape(f[1]) + " rw,noatime shared:1 - " + escape(f[2]) + " "
        + escape(f[3]) + " " + escape(f[4]);
    const auto parsed = dirpad::platform::parseMountInfoLine(line);
    FUZZ_CHECK(parsed.has_value());
    FUZZ_CHECK(parsed->major == data[0] && parsed->minor == data[1]);
    FUZZ_CHECK(parsed->root == f[0]);
    FUZZ_CHECK(parsed->mountPoint == f[1]);
    FUZZ_CHECK(parsed->fsType == f[2]);
    FUZZ_CHECK(parsed->source == f[3]);
    FUZZ_CHECK(parsed->superOptions == f[4]);
    return 0;
}
