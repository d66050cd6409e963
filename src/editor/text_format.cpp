#include "editor/text_format.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dirpad::editor {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

bool isBreakByte(char c)
{
    return c == kCr || c == kLf;
}

// First CR or LF in [p, end), or end. Sixteen bytes a step where the machine allows it, because
// this scan is most of the cost of loading a large file.
const char* findBreak(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p != end && !isBreakByte(*p))
        ++p;
    return p;
}

// Copies the break that starts at `p` as CR LF and returns the position after it.
const char* copyBreak(const char* p, const char* end, std::string& out)
{
    out.append("\r\n", 2);
    if (*p == kCr && p + 1 != end && p[1] == kLf)
        return p + 2;
    return p + 1;
}

// Bytes that the rule adds to `bytes`: one per lone CR or lone LF.
std::size_t grownBy(std::string_view bytes)
{
    std::size_t grown = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while ((p = findBreak(p, end)) != end) {
        if (*p == kCr && p + 1 != end && p[1] == kLf) {
            p += 2;
        } else {
            ++grown;
            ++p;
        }
    }
    return grown;
}

// Writes the rule's result of `bytes` to `out`, which has room for it; returns the end.
char* scanInto(std::string_view bytes, char* out)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        const char* brk = findBreak(p, end);
        std::memcpy(out, p, static_cast<std::size_t>(brk - p));
        out += brk - p;
        if (brk == end)
            break;
        *out++ = kCr;
        *out++ = kLf;
        p = (*brk == kCr && brk + 1 != end && brk[1] == kLf) ? brk + 2 : brk + 1;
    }
    return out;
}

std::string applyScanning(std::string_view bytes)
{
    std::string out(bytes.size() + grownBy(bytes), '\0');
    scanInto(bytes, out.data());
    return out;
}

} // namespace

// For code pages whose multi-byte characters may hold a CR or LF byte: step character by
// character, so such a byte stays part of its character.
std::string applyLineBreakRuleByCharacters(std::string_view bytes, const CodePage& page)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    const char* const end = bytes.data() + bytes.size();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char* p = bytes.data() + i;
        if (isBreakByte(*p)) {
            i = static_cast<std::size_t>(copyBreak(p, end, out) - bytes.data());
            continue;
        }
        const std::size_t n = page.charLength(bytes.substr(i));
        out.append(p, n);
        i += n;
    }
    return out;
}

std::string_view cutAtNul(std::string_view bytes)
{
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    if (nul == nullptr)
        return bytes;
    return bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
}

bool lineBreakBytesAreWholeCharacters(const CodePage& page)
{
    if (!page.isMultiByte() || page.isUtf8())
        return true;
    return CodePage::isEastAsianCodeSet(page.codeSet());
}

std::string applyLineBreakRule(std::string_view bytes, const CodePage& page)
{
    if (lineBreakBytesAreWholeCharacters(page))
        return applyScanning(bytes);
    return applyLineBreakRuleByCharacters(bytes, page);
}

platform::FileBytes textFromFileBytes(platform::FileBytes bytes, const CodePage& page)
{
    bytes.size = cutAtNul(bytes.view()).size();
    if (!lineBreakBytesAreWholeCharacters(page)) {
        const std::string text = applyLineBreakRuleByCharacters(bytes.view(), page);
        platform::FileBytes out {platform::allocateBytes(text.size()), text.size()};
        std::memcpy(out.data.get(), text.data(), text.size());
        return out;
    }
    const std::size_t grown = grownBy(bytes.view());
    if (grown == 0)
        return bytes;
    platform::FileBytes out {platform::allocateBytes(bytes.size + grown), bytes.size + grown};
    scanInto(bytes.view(), out.data.get());
    return out;
}

std::string textFromFileBytes(std::string_view bytes, const CodePage& page)
{
    // No character of a locale's code set holds a NUL byte, so cutting first gives the same text
    // as applying the rule to every byte and cutting afterwards, without the wasted work.
    return applyLineBreakRule(cutAtNul(bytes), page);
}

} // namespace dirpad::editor
