#include "editor/text_chars.h"

#include "editor/line_breaks.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace dirpad::editor {

namespace {

// Enough bytes past a position to hold any character that starts there.
constexpr TextPos kCharSlack = MB_LEN_MAX;
// Bytes fetched a time when walking over many characters.
constexpr TextPos kWindow = 4096;
// How far a word step or a double-click looks: a "word" of a hundred megabytes without a blank
// would otherwise cost a walk over all of it. A longer run is taken in pieces of this size.
constexpr TextPos kWordLimit = TextPos {64} * 1024;

enum class CharClass { Blank, Break, Word, Other };

CharClass classOf(const DecodedChar& c)
{
    if (!c.valid)
        return CharClass::Other;
    if (c.code == U'\n' || c.code == U'\r')
        return CharClass::Break;
    if (c.code == U' ' || c.code == U'\t' || c.code == U'\u3000')
        return CharClass::Blank;
    if (c.code == U'_')
        return CharClass::Word;
    if (c.code < 0x80)
        return std::iswalnum(static_cast<wint_t>(c.code)) ? CharClass::Word : CharClass::Other;
    const auto wc = static_cast<wint_t>(c.code);
    if (std::iswspace(wc))
        return CharClass::Blank;
    if (std::iswpunct(wc) || std::iswcntrl(wc))
        return CharClass::Other;
    return CharClass::Word;
}

// The end of the run of `cls` that goes on at `to`, a boundary: the first character of another
// class after it, or the end of the text, or the first boundary kWordLimit or more past `pos`.
TextPos runEndFrom(
    const TextChars& decoder, const TextStore& text, TextPos pos, TextPos to, CharClass cls)
{
    const TextPos size = text.size();
    while (to < size && to - pos < kWordLimit) {
        for (const DecodedChar& c : decoder.decode(text, to, to + kWindow)) {
            if (classOf(c) != cls)
                return to;
            to = c.pos + c.bytes;
        }
    }
    return to;
}

// The start of the run of `cls` that reaches back to `from`, a boundary: past the last character
// of another class before it, or the start of the text, or the first boundary kWordLimit or more
// before `pos`.
TextPos runStartBefore(
    const TextChars& decoder, const TextStore& text, TextPos pos, TextPos from, CharClass cls)
{
    while (from > 0 && pos - from < kWordLimit) {
        const TextPos window
            = decoder.boundaryAtOrBefore(text, from > kWindow ? from - kWindow : 0);
        const std::vector<DecodedChar> chars = decoder.decode(text, window, from);
        for (std::size_t i = chars.size(); i-- > 0;) {
            if (classOf(chars[i]) != cls)
                return from;
            from = chars[i].pos;
        }
        if (window == 0)
            break;
    }
    return from;
}

} // namespace

TextChars::TextChars(CodePage page)
    : m_page(std::move(page))
{
}

std::vector<DecodedChar> TextChars::decode(std::string_view bytes) const
{
    std::vector<DecodedChar> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf) {
            out.push_back({.pos = i, .bytes = 2, .code = U'\n', .valid = true});
            i += 2;
            continue;
        }
        const CodePageChar c = m_page.decodeAt(bytes, i);
        out.push_back({i, c.bytes(), c.code(), c.valid()});
        i += c.bytes();
    }
    return out;
}

std::vector<DecodedChar> TextChars::decode(const TextStore& text, TextPos from, TextPos to) const
{
    to = std::min(to, text.size());
    if (from >= to)
        return {};
    const std::string bytes = text.bytes(from, to + kCharSlack);
    std::vector<DecodedChar> chars = decode(bytes);
    // Characters that start at or after `to` were only decoded to finish the last one.
    while (!chars.empty() && chars.back().pos >= to - from)
        chars.pop_back();
    for (DecodedChar& c : chars)
        c.pos += from;
    return chars;
}

TextPos TextChars::next(const TextStore& text, TextPos pos) const
{
    const std::string bytes = text.bytes(pos, pos + kCharSlack);
    if (bytes.empty())
        return pos;
    if (bytes[0] == kCr && bytes.size() > 1 && bytes[1] == kLf)
        return pos + 2;
    return pos + m_page.charLength(bytes);
}

// A position at or before `pos` that is certainly a character boundary. In UTF-8 every byte
// that is not a continuation byte starts a character. In the East Asian code sets no byte of a
// multi-byte character is below 0x30, so a character starts right after such a byte. Single-byte
// code sets make every position one.
namespace {

bool startsAfterSync(const CodePage& page, unsigned char before, unsigned char at)
{
    if (before == kCr && at == kLf)
        return false; // CR LF is one character
    if (!page.isMultiByte())
        return true;
    if (page.isUtf8())
        return at < 0x80 || at >= 0xC0;
    return before < 0x30;
}

} // namespace

static TextPos syncBefore(const TextStore& text, const CodePage& page, TextPos pos)
{
    TextPos window = 64;
    while (pos > 0) {
        const TextPos from = pos > window ? pos - window : 0;
        const std::string bytes = text.bytes(from, pos + 1);
        for (TextPos i = pos; i > from; --i) {
            const auto before = static_cast<unsigned char>(bytes[i - from - 1]);
            const auto at
                = static_cast<unsigned char>(i - from < bytes.size() ? bytes[i - from] : 0);
            if (startsAfterSync(page, before, at))
                return i;
        }
        if (from == 0)
            return 0;
        pos = from;
        window = std::min<TextPos>(window * 4, TextPos {1} << 20);
    }
    return 0;
}

TextPos TextChars::boundaryAtOrBefore(const TextStore& text, TextPos pos) const
{
    pos = std::min(pos, text.size());
    TextPos at = syncBefore(text, m_page, pos);
    while (at < pos) {
        const TextPos end = std::min(pos + kCharSlack, text.size());
        const std::string bytes = text.bytes(at, std::min(end, at + kWindow + kCharSlack));
        std::size_t i = 0;
        const std::size_t limit = std::min<std::size_t>(bytes.size(), kWindow);
        while (i < limit && at + i < pos) {
            std::size_t n = 1;
            if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf)
                n = 2;
            else
                n = m_page.charLength(std::string_view(bytes).substr(i));
            if (at + i + n > pos)
                return at + i;
            i += n;
        }
        at += i;
    }
    return at;
}

TextPos TextChars::previous(const TextStore& text, TextPos pos) const
{
    if (pos == 0)
        return 0;
    return boundaryAtOrBefore(text, pos - 1);
}

TextPos TextChars::nextWord(const TextStore& text, TextPos pos) const
{
    const TextPos size = text.size();
    if (pos >= size)
        return size;
    bool first = true;
    CharClass start = CharClass::Blank;
    bool skippingBlanks = false;
    const TextPos limit = pos + kWordLimit;
    while (pos < size && pos < limit) {
        const std::vector<DecodedChar> chars = decode(text, pos, pos + kWindow);
        for (const DecodedChar& c : chars) {
            const CharClass cls = classOf(c);
            if (first) {
                first = false;
                start = cls;
                if (cls == CharClass::Break)
                    return c.pos + c.bytes;
                skippingBlanks = cls == CharClass::Blank;
                continue;
            }
            if (!skippingBlanks && cls == start)
                continue;
            skippingBlanks = true;
            if (cls != CharClass::Blank)
                return c.pos;
        }
        pos = chars.back().pos + chars.back().bytes;
    }
    return std::min(pos, size);
}

TextPos TextChars::previousWord(const TextStore& text, TextPos pos) const
{
    // Walk back over blanks, then over the run of the class met there.
    bool started = false;
    CharClass run = CharClass::Blank;
    const TextPos limit = pos > kWordLimit ? pos - kWordLimit : 0;
    while (pos > limit) {
        const TextPos from = boundaryAtOrBefore(text, pos > kWindow ? pos - kWindow : 0);
        const std::vector<DecodedChar> chars = decode(text, from, pos);
        for (std::size_t i = chars.size(); i-- > 0;) {
            const DecodedChar& c = chars[i];
            const CharClass cls = classOf(c);
            if (!started) {
                if (cls == CharClass::Blank)
                    continue;
                if (cls == CharClass::Break)
                    return c.pos;
                started = true;
                run = cls;
                continue;
            }
            if (cls != run)
                return c.pos + c.bytes;
        }
        pos = from;
    }
    return pos;
}

TextRange TextChars::wordAt(const TextStore& text, TextPos pos) const
{
    const TextPos size = text.size();
    if (size == 0)
        return {0, 0};
    pos = boundaryAtOrBefore(text, pos);
    if (pos >= size)
        pos = previous(text, size);
    const std::vector<DecodedChar> here = decode(text, pos, pos + 1);
    const CharClass cls = classOf(here.front());
    TextRange range {pos, pos + here.front().bytes};
    if (cls == CharClass::Break)
        return range;
    range.to = runEndFrom(*this, text, pos, range.to, cls);
    range.from = runStartBefore(*this, text, pos, range.from, cls);
    return range;
}

std::optional<std::string> TextChars::encode(std::u32string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // The C library writes these in UTF-8 although no valid text holds them.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        if (!m_page.appendChar(out, c))
            return std::nullopt;
    }
    return out;
}

} // namespace dirpad::editor
