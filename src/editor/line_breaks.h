// The bytes of the line-break rule and the one scanner that finds them: CR and LF, and the NUL
// at which a file's text ends. The rule (loaded_text.h), the line index (line_index.h) and the
// piece tree's line counts all look for these bytes through here, sixteen bytes a step where the
// machine allows it, because this scan is most of the cost of loading a large file.
#pragma once

#include "base/code_page.h"

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dirpad::editor {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The bytes that a scan looks for.
enum class ByteSet { Lf, Breaks, BreaksAndNul };

[[nodiscard]] constexpr bool inSet(char c, ByteSet set)
{
    return c == kLf || (set != ByteSet::Lf && c == kCr)
        || (set == ByteSet::BreaksAndNul && c == '\0');
}

// A bit for each of the 16 bytes at `p` that is in `set`, the first byte in the lowest bit.
[[nodiscard]] inline unsigned matchBits16(const char* p, ByteSet set)
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_cmpeq_epi8(block, _mm_set1_epi8(kLf));
    if (set != ByteSet::Lf)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(kCr)));
    if (set == ByteSet::BreaksAndNul)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i)
        bits |= unsigned {inSet(p[i], set)} << i;
    return bits;
#endif
}

// The same for 64 bytes. Long lines are most of a large text, so scans pass over them 64 bytes a
// step and stop only at the bytes that matter.
[[nodiscard]] inline std::uint64_t matchBits64(const char* p, ByteSet set)
{
    return std::uint64_t {matchBits16(p, set)} | std::uint64_t {matchBits16(p + 16, set)} << 16
        | std::uint64_t {matchBits16(p + 32, set)} << 32
        | std::uint64_t {matchBits16(p + 48, set)} << 48;
}

// Calls visit(at) for the position of each byte of `set` in `bytes`, in order, until it
// returns false; false then.
template <class Visit> bool forEachMatch(std::string_view bytes, ByteSet set, Visit&& visit)
{
    const char* const base = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    for (; size - at >= 64; at += 64) {
        for (std::uint64_t bits = matchBits64(base + at, set); bits != 0; bits &= bits - 1) {
            if (!visit(at + static_cast<std::size_t>(__builtin_ctzll(bits))))
                return false;
        }
    }
    for (; at < size; ++at) {
        if (inSet(base[at], set) && !visit(at))
            return false;
    }
    return true;
}

// The last CR or LF in [from, end), or nullptr.
[[nodiscard]] inline const char* findLastBreak(const char* from, const char* end)
{
    // Most lines are longer than 16 bytes: 64 a step first, then 16.
    while (end - from >= 64) {
        if (const std::uint64_t bits = matchBits64(end - 64, ByteSet::Breaks))
            return end - 64 + (63 - __builtin_clzll(bits));
        end -= 64;
    }
    while (end - from >= 16) {
        if (const unsigned bits = matchBits16(end - 16, ByteSet::Breaks))
            return end - 16 + (31 - __builtin_clz(bits));
        end -= 16;
    }
    while (end != from) {
        --end;
        if (inSet(*end, ByteSet::Breaks))
            return end;
    }
    return nullptr;
}

// The number of LF bytes in [p, end).
[[nodiscard]] std::uint64_t countLf(const char* p, const char* end);

// The LF numbered `n` (from 0) in [p, end); there is one.
[[nodiscard]] const char* findNthLf(const char* p, const char* end, std::uint64_t n);

// The bytes before the first NUL, or all of them when there is none.
[[nodiscard]] std::string_view cutAtNul(std::string_view bytes);

// Does a CR or LF byte never occur inside a multi-byte character of this code page? True for
// single-byte code pages, UTF-8 and the East Asian code sets, where every trail byte is 0x30 or
// above; there the rule can scan for the two bytes directly.
[[nodiscard]] bool lineBreakBytesAreWholeCharacters(const CodePage& page);

// Tells, for bytes handed over in runs, whether the rule leaves them as they are: no NUL, and
// every CR and LF one half of a CR LF pair. Only for code pages whose break bytes are whole
// characters.
class RuleCheck {
public:
    void feed(std::string_view run);
    [[nodiscard]] bool unchanged() const { return m_unchanged && !m_crOpen; }
    [[nodiscard]] bool hasBreak() const { return m_hasBreak; }

private:
    bool m_unchanged = true;
    bool m_hasBreak = false;
    bool m_crOpen = false; // the last byte fed is a CR that waits for its LF
};

} // namespace dirpad::editor
