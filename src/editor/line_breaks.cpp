/*
 * Counts and locates LF bytes, cuts text at its first NUL, and checks whether text arriving in
 * runs already has only CR LF breaks. The two LF functions take 64 bytes a step and finish byte by
 * byte. The run check carries one fact between calls, whether the last byte was a CR, so runs must
 * come in text order.
 */
#include "editor/line_breaks.h"

#include <cstring>

namespace dirpad::editor {

std::uint64_t countLf(const char* p, const char* end)
{
    std::uint64_t count = 0;
    for (; end - p >= 64; p += 64)
        count += static_cast<std::uint64_t>(__builtin_popcountll(matchBits64(p, ByteSet::Lf)));
    for (; p != end; ++p)
        count += *p == kLf ? 1 : 0;
    return count;
}

const char* findNthLf(const char* p, const char* end, std::uint64_t n)
{
    for (; end - p >= 64; p += 64) {
        std::uint64_t bits = matchBits64(p, ByteSet::Lf);
        const auto here = static_cast<std::uint64_t>(__builtin_popcountll(bits));
        if (n >= here) {
            n -= here;
            continue;
        }
        // Each step clears the lowest set bit, so with n = 2 and LFs at 5, 9 and 20, the first two
        // go and 20 is returned.
        for (; n > 0; --n)
            bits &= bits - 1;
        return p + __builtin_ctzll(bits);
    }
    // No check against `end`: the caller guarantees that the LF exists.
    for (;; ++p) {
        if (*p == kLf && n-- == 0)
            return p;
    }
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

void RuleCheck::feed(std::string_view run)
{
    // An empty run leaves an open CR waiting.
    if (!m_unchanged || run.empty())
        return;
    forEachMatch(run, ByteSet::BreaksAndNul, [&](std::size_t at) {
        const char c = run[at];
        const bool crBefore = at > 0 ? run[at - 1] == kCr : m_crOpen;
        if (c == '\0' || (c == kLf && !crBefore)
            || (c == kCr && at + 1 < run.size() && run[at + 1] != kLf)) {
            m_unchanged = false;
            return false;
        }
        m_hasBreak = m_hasBreak || c == kLf;
        return true;
    });
    // A CR at the very end waits for the next run to start with its LF.
    if (m_unchanged && m_crOpen && run.front() != kLf)
        m_unchanged = false;
    m_crOpen = run.back() == kCr;
}

} // namespace dirpad::editor
