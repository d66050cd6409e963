/*
 * Turns keystrokes into the index of the list entry to choose. type() sorts a key by the list's
 * rules and hands it to key() or backspace(). Both record the time of the key before they touch
 * the prefix, and look entries up in order with firstStartingWith(). The prefix and that time
 * carry over from one key to the next.
 */
#include "navigator/type_ahead.h"

#include <array>

namespace dirpad::navigator {

void TypeAhead::expire(std::int64_t nowMs)
{
    // At 500 ms exactly the prefix is dropped: after a key at 1000, one at 1499 still joins and
    // one at 1500 starts afresh.
    if (m_lastKeyMs && nowMs - *m_lastKeyMs >= kPauseMs)
        m_prefix.clear();
    m_lastKeyMs = nowMs;
}

std::optional<std::size_t> TypeAhead::firstStartingWith(
    std::string_view prefix, const Entries& entries)
{
    // An empty prefix begins every text, so it finds the first entry.
    if (prefix.empty())
        return entries.count > 0 ? std::optional<std::size_t>(0) : std::nullopt;
    // A text whose first character is one ASCII byte begins with the prefix only when that byte,
    // lower-cased, begins the lower-cased prefix; the 128 answers, found once, spare the full
    // comparison for nearly every text of a long list.
    const CodePage& codePage = entries.codePage;
    const std::string lowered = codePage.toLower(prefix);
    std::array<bool, 128> mayBegin {};
    for (std::size_t byte = 0; byte < mayBegin.size(); ++byte)
        mayBegin[byte] = lowered.starts_with(codePage.toLower(std::string(1, char(byte))));
    for (std::size_t i = 0; i < entries.count; ++i) {
        const std::string_view text = entries.text(i);
        // 0xFF lies past the table, so an empty text, like one starting with a byte from 0x80 up,
        // goes to the full comparison.
        const std::size_t first = text.empty() ? 0xFF : static_cast<unsigned char>(text.front());
        if (first < mayBegin.size() && !mayBegin[first])
            continue;
        if (codePage.startsWithNoCase(text, prefix))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> TypeAhead::type(
    TypedKey key, std::string_view text, std::int64_t nowMs, const Entries& entries)
{
    switch (key) {
    case TypedKey::Text:
        return text.empty() ? std::nullopt : this->key(text, nowMs, entries);
    case TypedKey::Backspace:
        if (!m_rules.takesBackspace)
            return std::nullopt;
        return backspace(nowMs, entries);
    case TypedKey::Enter:
        if (!m_rules.enterAndEscapeJoin)
            return std::nullopt;
        return this->key("\r", nowMs, entries);
    case TypedKey::Escape:
        if (!m_rules.enterAndEscapeJoin)
            return std::nullopt;
        return this->key("\x1b", nowMs, entries);
    }
    return std::nullopt;
}

std::optional<std::size_t> TypeAhead::key(
    std::string_view bytes, std::int64_t nowMs, const Entries& entries)
{
    expire(nowMs);
    std::string candidate = m_prefix;
    candidate.append(bytes);
    const std::optional<std::size_t> found = firstStartingWith(candidate, entries);
    // A dropped key has still passed through expire(), so it restarts the pause and may have
    // emptied an old prefix.
    if (found || m_rules.unmatchedKeyJoins)
        m_prefix = std::move(candidate);
    return found;
}

std::optional<std::size_t> TypeAhead::backspace(std::int64_t nowMs, const Entries& entries)
{
    if (m_rules.backspaceHeedsPause)
        expire(nowMs);
    else
        m_lastKeyMs = nowMs;
    if (!m_prefix.empty())
        m_prefix.erase(entries.codePage.lastCharStart(m_prefix));
    if (!m_rules.backspaceChooses)
        return std::nullopt;
    return firstStartingWith(m_prefix, entries);
}

} // namespace dirpad::navigator
