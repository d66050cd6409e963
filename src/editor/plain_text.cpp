/*
 * Turns a snapshot of the editor's text into UTF-8 or UTF-16 by walking its runs once per call. A
 * cursor moves over the runs and joins bytes that a run boundary separates, while the walk passes
 * plain ASCII on in bulk and decodes the rest one character at a time. What comes out goes to a
 * sink, which either adds up lengths or writes through a bare pointer. Sizing and writing share
 * that one walk, so for the same snapshot and code page the size pass gives exactly the room that
 * the write pass fills.
 */
#include "editor/plain_text.h"

#include "base/utf16.h"
#include "editor/line_breaks.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace dirpad::editor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The bytes at the start of `text` that stand for themselves: ASCII other than CR.
std::size_t plainSpan(std::string_view text)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; text.size() - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // One bit per byte: movemask takes the top bits, set for 0x80 and above, and the
        // comparison adds the CRs. The lowest set bit is the first stop, so a block starting
        // "abc\r" has bit 3 set and the span ends at at + 3.
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(block))
            | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCr))));
        if (stops != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(stops));
    }
#endif
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80 || byte == kCr)
            return at;
    }
    return at;
}

// The limits must match the branches of WriteSink::put, or the counted size and the bytes written
// would differ.
std::size_t utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

struct CountSink {
    static constexpr bool kKeepsCrLf = false;
    std::uint64_t size = 0;
    void copy(const char* /*bytes*/, std::size_t n) { size += n; }
    void put(char32_t c) { size += utf8Length(c); }
};

struct WriteSink {
    // False makes walk hand over a CR LF pair as a lone LF; the counting sink of the same format
    // must have the same value.
    static constexpr bool kKeepsCrLf = false;
    char* out;
    void copy(const char* bytes, std::size_t n)
    {
        std::memcpy(out, bytes, n);
        out += n;
    }
    void put(char32_t c)
    {
        const auto b = [this](unsigned v) { *out++ = static_cast<char>(v); };
        if (c < 0x80) {
            b(c);
        } else if (c < 0x800) {
            b(0xC0 | (c >> 6));
            b(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, gives E2 82 AC: the top 4 bits, then two groups of 6.
            b(0xE0 | (c >> 12));
            b(0x80 | ((c >> 6) & 0x3F));
            b(0x80 | (c & 0x3F));
        } else {
            b(0xF0 | (c >> 18));
            b(0x80 | ((c >> 12) & 0x3F));
            b(0x80 | ((c >> 6) & 0x3F));
            b(0x80 | (c & 0x3F));
        }
    }
};

// UTF-16 with the breaks kept: each byte of a plain span is one unit.
struct CountSink16 {
    static constexpr bool kKeepsCrLf = true;
    std::uint64_t size = 0;
    void copy(const char* /*bytes*/, std::size_t n) { size += n; }
    void put(char32_t c) { size += utf16::length(c); }
};

struct WriteSink16 {
    static constexpr bool kKeepsCrLf = true;
    char16_t* out;
    void copy(const char* bytes, std::size_t n)
    {
        // Each byte widens to a two-byte unit, so a memcpy would not do here.
        for (std::size_t i = 0; i < n; ++i)
            *out++ = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    }
    void put(char32_t c)
    {
        utf16::put(c, [this](char16_t unit) { *out++ = unit; });
    }
};

// A position in the runs of a snapshot. A character or a CR LF pair may lie across two runs.
class Cursor {
public:
    explicit Cursor(const std::vector<std::string_view>& runs)
        : m_runs(runs)
    {
        skipEmpty();
    }
    [[nodiscard]] bool done() const { return m_run == m_runs.size(); }
    // The rest of the current run.
    [[nodiscard]] std::string_view rest() const { return m_runs[m_run].substr(m_at); }
    // The next bytes, at least as many as a character takes where the text has them.
    [[nodiscard]] std::string_view window()
    {
        // The view may point into m_window, which the next call overwrites.
        const std::string_view here = rest();
        if (here.size() >= sizeof m_window)
            return here;
        std::size_t n = 0;
        // Only the first run is entered at m_at; those after it are read from their start.
        for (std::size_t r = m_run, at = m_at; r < m_runs.size() && n < sizeof m_window;
             ++r, at = 0) {
            const std::string_view run = m_runs[r].substr(at);
            const std::size_t take = std::min(run.size(), sizeof m_window - n);
            std::memcpy(m_window + n, run.data(), take);
            n += take;
        }
        return {m_window, n};
    }
    void advance(std::size_t n)
    {
        // May cross several runs; n must not go beyond the bytes that are left.
        while (n > 0) {
            const std::size_t take = std::min(n, m_runs[m_run].size() - m_at);
            m_at += take;
            n -= take;
            skipEmpty();
        }
    }

private:
    // Keeps the rule that the cursor is either done or on an unread byte, so rest() and window()
    // are never empty before the end.
    void skipEmpty()
    {
        while (m_run < m_runs.size() && m_at == m_runs[m_run].size()) {
            ++m_run;
            m_at = 0;
        }
    }

    const std::vector<std::string_view>& m_runs;
    std::size_t m_run = 0;
    std::size_t m_at = 0;
    char m_window[8] = {};
};

template <class Sink> void walk(const TextSnapshot& copied, const CodePage& page, Sink& sink)
{
    std::vector<std::string_view> runs;
    copied.forEachRun([&runs](std::string_view run) { runs.push_back(run); });
    const bool utf8 = page.isUtf8();
    Cursor cursor(runs);
    while (!cursor.done()) {
        const std::string_view here = cursor.rest();
        // The cursor stands on a character boundary here, so a trail byte below 0x80 is not
        // mistaken for ASCII: it is passed along with its lead byte.
        if (const std::size_t span = plainSpan(here); span > 0) {
            sink.copy(here.data(), span);
            cursor.advance(span);
            continue;
        }
        // A CR that ends its run still meets the LF that opens the next one, because the window
        // reaches across.
        const std::string_view next = cursor.window();
        if (next[0] == kCr) {
            const bool pair = next.size() > 1 && next[1] == kLf;
            if (pair && Sink::kKeepsCrLf)
                sink.put(U'\r');
            sink.put(pair ? U'\n' : U'\r');
            cursor.advance(pair ? 2 : 1);
            continue;
        }
        const CodePageChar c = utf8 ? decodeUtf8(next) : page.decodeAt(next, 0);
        sink.put(c.valid() ? c.code() : kReplacement);
        cursor.advance(c.bytes());
    }
}

} // namespace

CodePageChar decodeUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    const CodePageChar invalid = CodePageChar::undecodable(byte(0));
    std::uint32_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // The second byte's range shuts out what the lead alone cannot: overlong forms after E0
        // and F0, surrogates after ED, and codes beyond U+10FFFF after F4. C0 and C1, which could
        // only start overlong forms, fail the lead test.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return invalid;
    }
    // The length is tested first, so no byte past the end is read. A text ending in E2 82 thus
    // yields two invalid single bytes in walk, and two U+FFFD.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return invalid;
    for (std::uint32_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return invalid;
        // Each step appends 6 bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return CodePageChar::decoded(code, length);
}

std::uint64_t plainTextSize(const TextSnapshot& copied, const CodePage& page)
{
    CountSink sink;
    walk(copied, page, sink);
    return sink.size;
}

void writePlainText(const TextSnapshot& copied, const CodePage& page, std::span<char> out)
{
    WriteSink sink {out.data()};
    walk(copied, page, sink);
}

std::uint64_t plainTextUtf16Size(const TextSnapshot& copied, const CodePage& page)
{
    CountSink16 sink;
    walk(copied, page, sink);
    return sink.size;
}

void writePlainTextUtf16(const TextSnapshot& copied, const CodePage& page, std::span<char16_t> out)
{
    WriteSink16 sink {out.data()};
    walk(copied, page, sink);
}

} // namespace dirpad::editor
