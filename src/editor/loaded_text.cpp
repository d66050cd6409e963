#include "editor/loaded_text.h"

#include "editor/text_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dirpad::editor {

LineIndex indexLines(std::string_view bytes)
{
    LineIndex index;
    const std::size_t blocks = (bytes.size() + kLineBlockSize - 1) / kLineBlockSize;
    index.lfBefore.assign(blocks + 1, 0);
    std::uint64_t count = 0;
    std::size_t lineStart = 0;
    std::size_t block = 0;
    const char* const base = bytes.data();
    const char* p = base;
    const char* const end = base + bytes.size();
    while (true) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const std::size_t at = found
            ? static_cast<std::size_t>(static_cast<const char*>(found) - base)
            : bytes.size();
        // Every block that ends at or before the LF has seen `count` LFs.
        while (block < blocks && (block + 1) * kLineBlockSize <= at) {
            ++block;
            index.lfBefore[block] = count;
        }
        std::size_t lineEnd = at;
        if (found && lineEnd > lineStart && base[lineEnd - 1] == '\r')
            --lineEnd;
        if (lineEnd - lineStart > index.longestLine)
            index.longestLine = lineEnd - lineStart;
        if (!found)
            break;
        ++count;
        lineStart = at + 1;
        p = base + lineStart;
    }
    index.lfBefore[blocks] = count;
    return index;
}

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The line index of the rule's result, filled while the scan walks the source: the scan reports
// each line break at the position that its CR will have in the result, where every break is
// CR LF.
class LineIndexer {
public:
    explicit LineIndexer(std::size_t sourceSize)
    {
        m_index.lfBefore.reserve(sourceSize / kLineBlockSize + 2);
    }

    void lineBreak(std::uint64_t cr)
    {
        const std::uint64_t lf = cr + 1;
        while (m_nextBlock <= lf) {
            m_index.lfBefore.push_back(m_count);
            m_nextBlock += kLineBlockSize;
        }
        ++m_count;
        m_index.longestLine = std::max(m_index.longestLine, cr - m_lineStart);
        m_lineStart = cr + 2;
    }

    // The index of a result of `size` bytes. The blocks after the last break have seen every LF.
    [[nodiscard]] LineIndex finish(std::uint64_t size)
    {
        const std::uint64_t blocks = (size + kLineBlockSize - 1) / kLineBlockSize;
        m_index.lfBefore.resize(blocks + 1, m_count);
        m_index.longestLine = std::max(m_index.longestLine, size - m_lineStart);
        return std::move(m_index);
    }

private:
    LineIndex m_index;
    std::uint64_t m_count = 0;
    std::uint64_t m_nextBlock = kLineBlockSize; // the end of the block whose entry comes next
    std::uint64_t m_lineStart = 0;
};

struct Scan {
    std::size_t kept = 0; // the bytes before the first NUL
    std::size_t grown = 0; // what the rule adds: a byte for each lone CR or LF
    std::size_t firstLone = 0; // the first lone CR or LF, when there is one
};

#if defined(__SSE2__)
// A bit for each of the 16 bytes at `p` that is a CR or an LF, and, when `nul`, a NUL.
unsigned breakBits16(const char* p, bool nul)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(
        _mm_cmpeq_epi8(block, _mm_set1_epi8(kCr)), _mm_cmpeq_epi8(block, _mm_set1_epi8(kLf)));
    if (nul)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// A bit for each of the 64 bytes at `p` that is a CR, an LF or a NUL. Long lines are most of
// a large text, so the scan passes over them 64 bytes a step and stops only at the bytes that
// matter.
std::uint64_t breakOrNulBits64(const char* p)
{
#if defined(__SSE2__)
    return std::uint64_t {breakBits16(p, true)} | std::uint64_t {breakBits16(p + 16, true)} << 16
        | std::uint64_t {breakBits16(p + 32, true)} << 32
        | std::uint64_t {breakBits16(p + 48, true)} << 48;
#else
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 64; ++i)
        bits |= std::uint64_t {p[i] == kCr || p[i] == kLf || p[i] == '\0'} << i;
    return bits;
#endif
}

// The scan for code pages whose CR and LF bytes are always whole characters: the NUL cut, the
// breaks and the growth in one pass over the bytes.
Scan scanBytes(std::string_view source, LineIndexer& lines)
{
    Scan scan {source.size(), 0, 0};
    const char* const base = source.data();
    const std::size_t size = source.size();
    std::size_t pairEnd = 0; // past the LF of the last CR LF, which is not a break of its own
    // Takes the CR, LF or NUL at `at`; false at a NUL, where the text ends.
    const auto take = [&](std::size_t at) {
        if (at < pairEnd)
            return true;
        if (base[at] == '\0') {
            scan.kept = at;
            return false;
        }
        lines.lineBreak(at + scan.grown);
        if (base[at] == kCr && at + 1 < size && base[at + 1] == kLf) {
            pairEnd = at + 2;
            return true;
        }
        if (scan.grown == 0)
            scan.firstLone = at;
        ++scan.grown;
        return true;
    };
    std::size_t at = 0;
    for (; size - at >= 64; at += 64) {
        for (std::uint64_t bits = breakOrNulBits64(base + at); bits != 0; bits &= bits - 1) {
            if (!take(at + static_cast<std::size_t>(__builtin_ctzll(bits))))
                return scan;
        }
    }
    for (; at < size; ++at) {
        const char c = base[at];
        if ((c == kCr || c == kLf || c == '\0') && !take(at))
            return scan;
    }
    return scan;
}

// The last CR or LF in [from, end), or nullptr.
const char* findLastBreak(const char* from, const char* end)
{
#if defined(__SSE2__)
    while (end - from >= 16) {
        if (const unsigned bits = breakBits16(end - 16, false))
            return end - 16 + (31 - __builtin_clz(bits));
        end -= 16;
    }
#endif
    while (end != from) {
        --end;
        if (*end == kCr || *end == kLf)
            return end;
    }
    return nullptr;
}

// Applies the rule to the `kept` bytes at `base`, which has room for `grown` more, from the end
// backwards: each run of bytes between two lone breaks moves up once, by the growth that the
// breaks before it cause, and the scan stops where that growth reaches 0. CR LF pairs stay inside
// their run.
void expandBackwards(char* base, std::size_t kept, std::size_t grown)
{
    char* out = base + kept + grown; // the result below this is not written yet
    const char* runEnd = base + kept;
    const char* searchEnd = runEnd;
    while (out != runEnd) {
        // There is a lone break below searchEnd as long as some growth is left.
        const char* brk = findLastBreak(base, searchEnd);
        if (*brk == kLf && brk != base && brk[-1] == kCr) {
            searchEnd = brk - 1;
            continue;
        }
        const auto run = static_cast<std::size_t>(runEnd - (brk + 1));
        out -= run;
        std::memmove(out, brk + 1, run);
        out -= 2;
        out[0] = kCr;
        out[1] = kLf;
        runEnd = searchEnd = brk;
    }
}

// The scan for the other code pages, one character at a time.
Scan scanCharacters(std::string_view source, const CodePage& page, LineIndexer& lines)
{
    const std::string_view text = cutAtNul(source);
    Scan scan {text.size(), 0, 0};
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != kCr && c != kLf) {
            at += page.charLength(text.substr(at));
            continue;
        }
        lines.lineBreak(at + scan.grown);
        if (c == kCr && at + 1 < text.size() && text[at + 1] == kLf) {
            at += 2;
            continue;
        }
        if (scan.grown == 0)
            scan.firstLone = at;
        ++scan.grown;
        ++at;
    }
    return scan;
}

// Characters cannot be told apart from the end backwards, so here the bytes from the first lone
// break on move up by the whole growth first, and the rule then writes them forwards into place.
void expandForwards(char* base, const Scan& scan, const CodePage& page)
{
    const std::size_t end = scan.kept + scan.grown;
    std::memmove(
        base + scan.firstLone + scan.grown, base + scan.firstLone, scan.kept - scan.firstLone);
    const std::string_view moved(base, end);
    std::size_t in = scan.firstLone + scan.grown;
    std::size_t out = scan.firstLone;
    // The writes stay behind `in` by the growth still to come, so they only ever cover bytes
    // that were read already.
    while (in < end) {
        const char c = base[in];
        if (c == kCr || c == kLf) {
            in += (c == kCr && in + 1 < end && base[in + 1] == kLf) ? 2 : 1;
            base[out++] = kCr;
            base[out++] = kLf;
            continue;
        }
        const std::size_t length = page.charLength(moved.substr(in));
        std::memmove(base + out, base + in, length);
        out += length;
        in += length;
    }
}

enum class Walk { Bytes, Characters };

LoadedText loadedText(platform::FileBytes bytes, const CodePage& page, Walk walk)
{
    LineIndexer lines(bytes.size);
    const Scan scan = walk == Walk::Bytes ? scanBytes(bytes.view(), lines)
                                          : scanCharacters(bytes.view(), page, lines);
    const std::size_t size = scan.kept + scan.grown;
    if (scan.grown > 0) {
        if (size > bytes.capacity())
            platform::setCapacity(bytes.data, size);
        if (walk == Walk::Bytes)
            expandBackwards(bytes.data.get(), scan.kept, scan.grown);
        else
            expandForwards(bytes.data.get(), scan, page);
    }
    bytes.size = size;
    // The room that the text did not take is handed back.
    platform::setCapacity(bytes.data, size);
    LineIndex index = lines.finish(size);
    return {std::move(bytes), std::move(index)};
}

} // namespace

LoadedText loadedTextFromBytes(platform::FileBytes bytes, const CodePage& page)
{
    return loadedText(std::move(bytes), page,
        lineBreakBytesAreWholeCharacters(page) ? Walk::Bytes : Walk::Characters);
}

LoadedText loadedTextByCharacters(platform::FileBytes bytes, const CodePage& page)
{
    return loadedText(std::move(bytes), page, Walk::Characters);
}

} // namespace dirpad::editor
