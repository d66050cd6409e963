#include "editor/pasted_text.h"

#include "base/utf16.h"
#include "editor/line_breaks.h"
#include "editor/plain_text.h"
#include "platform/memory_room.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dirpad::editor {

namespace {

// Goes through put like other characters, so a code page that cannot encode it refuses the whole
// text.
constexpr char32_t kReplacement = 0xFFFD;
// Marks a table entry as filled in. Without it, a character the page cannot encode (length 0)
// would look like one not asked about yet.
constexpr std::uint32_t kKnown = 0x80000000U;
constexpr std::size_t kFirstBuffer = 4096;

// The bytes at the start of `text` that stand for themselves: ASCII other than CR, LF and NUL.
std::size_t asciiSpan(std::string_view text)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sets one bit for each byte that is not ASCII or is a CR, LF or NUL, so the count of trailing
    // zeros is the index of the first stop. Fewer than 16 remaining bytes are left to the loop
    // below.
    for (; text.size() - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(block))
            | matchBits16(text.data() + at, ByteSet::BreaksAndNul);
        if (stops != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(stops));
    }
#endif
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80 || inSet(text[at], ByteSet::BreaksAndNul))
            return at;
    }
    return at;
}

// The length of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
std::size_t utf8SequenceLength(unsigned char lead)
{
    // C0, C1 and F5 upwards start no valid sequence; they fall through to 1 and so are never
    // waited on for more bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

} // namespace

PastedText::PastedText(CodePage page)
    : m_page(std::move(page))
    , m_utf8Page(m_page.isUtf8())
    , m_stage(std::make_unique<char[]>(kStageSize))
{
}

// Bytes that do not fit flush the stage first, which keeps the order. Those as large as the whole
// stage then go straight to the buffers. Neither m_cut nor m_refused is looked at here: callers
// check them.
void PastedText::writeBytes(const char* bytes, std::size_t n)
{
    m_size += n;
    if (n > kStageSize - m_staged) {
        flush();
        if (n >= kStageSize) {
            store(bytes, n);
            return;
        }
    }
    std::memcpy(m_stage.get() + m_staged, bytes, n);
    m_staged += n;
}

void PastedText::flush()
{
    store(m_stage.get(), m_staged);
    m_staged = 0;
}

void PastedText::store(const char* bytes, std::size_t n)
{
    while (n > 0) {
        if (m_buffers.empty() || m_buffers.back().size() == kBufferSize) {
            // Each buffer is asked for only when the memory has room for it, so that a paste too
            // large for the memory is refused rather than the program ended by the system.
            if (!m_buffers.empty())
                platform::requireRoom(kBufferSize);
            m_buffers.emplace_back();
            m_buffers.back().reserve(m_buffers.size() == 1 ? kFirstBuffer : kBufferSize);
        }
        std::string& buffer = m_buffers.back();
        const std::size_t take = std::min(n, kBufferSize - buffer.size());
        buffer.append(bytes, take);
        bytes += take;
        n -= take;
    }
}

void PastedText::writeAscii(const char* bytes, std::size_t n)
{
    // An empty run must leave m_afterCr alone: appendUtf8 passes one between a CR and its LF, and
    // clearing the flag there would turn the pair into two breaks.
    if (n == 0 || m_cut || m_refused)
        return;
    m_afterCr = false;
    writeBytes(bytes, n);
}

// One character without an encoding gives up the whole text. What was gathered is freed, and the
// flag stays set so that put and writeAscii ignore whatever follows.
void PastedText::refuse()
{
    m_refused = true;
    m_staged = 0;
    m_buffers.clear();
    m_buffers.shrink_to_fit();
    m_size = 0;
}

void PastedText::put(char32_t c)
{
    if (m_refused)
        return;
    // A NUL ends the text that is kept. Later characters are still passed to encode, so one that
    // the page cannot hold refuses the text even after the cut.
    if (c == 0) {
        m_cut = true;
        return;
    }
    if (c == U'\r' || c == U'\n') {
        if (m_cut)
            return;
        // CR, LF and CR LF each become one CR LF. Only an LF directly after a CR is dropped, so CR
        // LF LF gives two breaks.
        const bool secondOfPair = c == U'\n' && m_afterCr;
        m_afterCr = c == U'\r';
        if (!secondOfPair) {
            writeBytes("\r\n", 2);
            m_hasBreak = true;
        }
        return;
    }
    if (!m_cut)
        m_afterCr = false;
    encode(c);
}

// Looks up, or asks the code page once for, the bytes of a character below 0x10000. An entry holds
// the known bit at the top, the length from bit 24 and the bytes from the lowest up: the two bytes
// 82 A0 give 0x8200A082. The table is allocated at the first call, so pure ASCII text never pays
// for it.
std::uint32_t PastedText::bmpEntry(char32_t c)
{
    if (m_bmp.empty())
        m_bmp.assign(0x10000, 0);
    std::uint32_t& known = m_bmp[c];
    if (known != 0)
        return known;
    m_scratch.clear();
    if (!m_page.appendChar(m_scratch, c))
        return known = kKnown;
    if (m_scratch.size() > 3)
        return 0; // longer than the table holds: asked of the code page each time
    std::uint32_t entry = kKnown | static_cast<std::uint32_t>(m_scratch.size()) << 24;
    for (std::size_t i = 0; i < m_scratch.size(); ++i)
        entry |= std::uint32_t {static_cast<unsigned char>(m_scratch[i])} << (8 * i);
    return known = entry;
}

void PastedText::encode(char32_t c)
{
    if (c < 0x80) {
        if (!m_cut) {
            const char byte = static_cast<char>(c);
            writeBytes(&byte, 1);
        }
        return;
    }
    const std::uint32_t entry = c < 0x10000 ? bmpEntry(c) : 0;
    // Zero means that the table has no answer: the character lies above 0xFFFF or takes more than
    // three bytes.
    if (entry == 0) {
        m_scratch.clear();
        if (!m_page.appendChar(m_scratch, c))
            refuse();
        else if (!m_cut)
            writeBytes(m_scratch.data(), m_scratch.size());
        return;
    }
    const std::size_t length = (entry >> 24) & 7;
    // Known to have no encoding.
    if (length == 0) {
        refuse();
        return;
    }
    if (!m_cut) {
        // The bytes of most characters: written where they go, without a call.
        if (kStageSize - m_staged < 3)
            flush();
        char* out = m_stage.get() + m_staged;
        // Three bytes are written whatever the length, hence the room for three asked above. Only
        // `length` of them count, and the next write covers the rest.
        out[0] = static_cast<char>(entry & 0xFF);
        out[1] = static_cast<char>((entry >> 8) & 0xFF);
        out[2] = static_cast<char>((entry >> 16) & 0xFF);
        m_staged += length;
        m_size += length;
    }
}

// Decodes the characters that a cut-off sequence starts, with as many bytes of `part` as they
// need; answers how many bytes of `part` it took. Bytes are left pending while `part` runs out
// before the sequence ends.
std::size_t PastedText::takePending(std::string_view part)
{
    std::size_t at = 0;
    while (m_pendingSize > 0) {
        while (m_pendingSize < sizeof m_pending && at < part.size())
            m_pending[m_pendingSize++] = part[at++];
        const std::string_view window(m_pending, m_pendingSize);
        // The sequence is still incomplete and `part` is used up, so the bytes wait for the next
        // part.
        if (window.size() < utf8SequenceLength(static_cast<unsigned char>(window[0])))
            return at;
        std::size_t used = 1;
        if (static_cast<unsigned char>(window[0]) < 0x80) {
            put(static_cast<unsigned char>(window[0]));
        } else {
            const CodePageChar c = decodeUtf8(window);
            used = c.bytes();
            if (c.valid() && m_utf8Page) {
                if (!m_cut && !m_refused) {
                    m_afterCr = false;
                    writeBytes(window.data(), used);
                }
            } else {
                put(c.valid() ? c.code() : kReplacement);
            }
        }
        // Bytes that the character did not use move to the front and are read as the start of the
        // next one.
        std::copy(m_pending + used, m_pending + m_pendingSize, m_pending);
        m_pendingSize -= used;
    }
    return at;
}

// Encodes the characters of three UTF-8 bytes from part[at] on (most East Asian text) whose
// bytes the table knows already, straight into the stage; answers where they end. Anything else
// is left to the way of every character.
std::size_t PastedText::encodeKnownRun(std::string_view part, std::size_t at)
{
    // Without a table nothing is known yet, and after a cut nothing may be written.
    if (m_bmp.empty() || m_cut)
        return at;
    const auto byte = [&part](std::size_t i) { return static_cast<unsigned char>(part[i]); };
    while (part.size() - at >= 3 && (byte(at) & 0xF0) == 0xE0 && (byte(at + 1) & 0xC0) == 0x80
        && (byte(at + 2) & 0xC0) == 0x80) {
        // E3 81 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
        const char32_t c = (char32_t {byte(at)} & 0x0F) << 12
            | (char32_t {byte(at + 1)} & 0x3F) << 6 | (char32_t {byte(at + 2)} & 0x3F);
        // Overlong forms and surrogates have the right bit pattern but are not valid UTF-8;
        // decodeUtf8 judges them.
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            break;
        const std::uint32_t entry = m_bmp[c];
        const std::size_t length = (entry >> 24) & 7;
        // Covers both a character not asked about yet and one without an encoding: put then fills
        // in the entry or refuses.
        if (length == 0)
            break;
        if (kStageSize - m_staged < 3)
            flush();
        char* out = m_stage.get() + m_staged;
        out[0] = static_cast<char>(entry & 0xFF);
        out[1] = static_cast<char>((entry >> 8) & 0xFF);
        out[2] = static_cast<char>((entry >> 16) & 0xFF);
        m_staged += length;
        m_size += length;
        m_afterCr = false;
        at += 3;
    }
    return at;
}

void PastedText::appendUtf8(std::string_view part)
{
    std::size_t at = takePending(part);
    // Bytes still pending mean that the part ran out inside a sequence.
    if (m_pendingSize > 0)
        return;
    while (at < part.size() && !m_refused) {
        const std::size_t span = asciiSpan(part.substr(at));
        writeAscii(part.data() + at, span);
        at += span;
        if (at == part.size())
            break;
        const auto lead = static_cast<unsigned char>(part[at]);
        // asciiSpan stops at an ASCII byte only for CR, LF or NUL, which put has to see.
        if (lead < 0x80) {
            put(lead);
            ++at;
            continue;
        }
        if (!m_utf8Page) {
            if (const std::size_t end = encodeKnownRun(part, at); end != at) {
                at = end;
                continue;
            }
        }
        if (part.size() - at < utf8SequenceLength(lead)) {
            // The rest of the character comes with the next part.
            m_pendingSize = part.size() - at;
            std::copy(part.begin() + static_cast<std::ptrdiff_t>(at), part.end(), m_pending);
            return;
        }
        const CodePageChar c = decodeUtf8(part.substr(at));
        // On a UTF-8 page a valid character is copied as it stands. As this goes round put,
        // m_afterCr has to be cleared here.
        if (c.valid() && m_utf8Page) {
            if (!m_cut) {
                m_afterCr = false;
                writeBytes(part.data() + at, c.bytes());
            }
        } else {
            put(c.valid() ? c.code() : kReplacement);
        }
        at += c.bytes();
    }
}

void PastedText::appendUtf16(std::u16string_view part)
{
    char ascii[256];
    std::size_t at = 0;
    while (at < part.size() && !m_refused) {
        const char16_t unit = part[at];
        if (m_highSurrogate != 0) {
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            if (utf16::isLowSurrogate(unit)) {
                put(utf16::combine(high, unit));
                ++at;
            } else {
                put(kReplacement);
            }
            continue;
        }
        // A run of ASCII goes out in blocks.
        std::size_t n = 0;
        while (n < sizeof ascii && at + n < part.size() && part[at + n] < 0x80
            && !inSet(static_cast<char>(part[at + n]), ByteSet::BreaksAndNul)) {
            ascii[n] = static_cast<char>(part[at + n]);
            ++n;
        }
        if (n > 0) {
            writeAscii(ascii, n);
            at += n;
            continue;
        }
        ++at;
        if (utf16::isHighSurrogate(unit))
            m_highSurrogate = unit;
        else
            put(utf16::isLowSurrogate(unit) ? kReplacement : unit);
    }
}

void PastedText::appendLatin1(std::string_view part)
{
    std::size_t at = 0;
    while (at < part.size() && !m_refused) {
        const std::size_t span = asciiSpan(part.substr(at));
        writeAscii(part.data() + at, span);
        at += span;
        // A Latin-1 byte is its own code point, so whatever stopped the span goes to put
        // unchanged.
        if (at < part.size())
            put(static_cast<unsigned char>(part[at++]));
    }
}

void PastedText::appendUtf32(std::u32string_view part)
{
    for (const char32_t c : part) {
        if (m_refused)
            return;
        const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
        put(invalid ? kReplacement : c);
    }
}

// Settles what the last part left open. With E3 81 pending, E3 becomes one replacement and 81,
// read again by itself, another.
void PastedText::finish()
{
    if (m_highSurrogate != 0) {
        m_highSurrogate = 0;
        put(kReplacement);
    }
    // What is still pending is cut off for good: its first byte is no character, and the
    // bytes after it are read again.
    while (m_pendingSize > 0) {
        const auto lead = static_cast<unsigned char>(m_pending[0]);
        put(lead < 0x80 ? lead : kReplacement);
        std::copy(m_pending + 1, m_pending + m_pendingSize, m_pending);
        --m_pendingSize;
        if (m_pendingSize > 0) {
            // The bytes are copied out and the pending count zeroed because appendUtf8 reads and
            // refills m_pending itself.
            const std::string rest(m_pending, m_pendingSize);
            m_pendingSize = 0;
            appendUtf8(rest);
            // A lead byte at the end goes pending again and is taken by the next round.
        }
    }
}

TextSnapshot PastedText::take()
{
    // The last bytes are still in the stage and would be missing from the snapshot. After a
    // refusal both stage and buffers are empty.
    flush();
    TextSnapshot text = TextSnapshot::adopt(std::move(m_buffers));
    m_buffers.clear();
    m_size = 0;
    return text;
}

} // namespace dirpad::editor
