#include "editor/loaded_text.h"

#include "editor/line_breaks.h"

#include <cstring>
#include <utility>

namespace dirpad::editor {

namespace {

struct Scan {
    std::size_t kept = 0; // the bytes before the first NUL
    std::size_t grown = 0; // what the rule adds: a byte for each lone CR or LF
    std::size_t firstLone = 0; // the first lone CR or LF, when there is one
};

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
        lines.lineBreak(at + scan.grown, at + scan.grown + 1);
        if (base[at] == kCr && at + 1 < size && base[at + 1] == kLf) {
            pairEnd = at + 2;
            return true;
        }
        if (scan.grown == 0)
            scan.firstLone = at;
        ++scan.grown;
        return true;
    };
    forEachMatch(source, ByteSet::BreaksAndNul, take);
    return scan;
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
        lines.lineBreak(at + scan.grown, at + scan.grown + 1);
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
