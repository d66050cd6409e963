/*
 * Splits a filter text at its bars into pairs of shown text and mask, and answers mask and
 * type-ahead queries over a list of such entries.
 */
#include "navigator/filter.h"

namespace dirpad::navigator {

std::vector<FilterEntry> parseFilter(std::string_view filter, const CodePage& codePage)
{
    std::vector<FilterEntry> entries;
    std::string_view rest = filter;
    for (;;) {
        // For Text|*.txt|All the first round finds the bar at 4 and the next at 5 of the
        // remainder, giving Text with *.txt; All has no bar after it and is dropped.
        const std::size_t bar = codePage.findChar(rest, '|');
        if (bar == std::string_view::npos)
            return entries;
        FilterEntry entry;
        entry.shown = rest.substr(0, bar);
        rest.remove_prefix(bar + 1);
        const std::size_t next = codePage.findChar(rest, '|');
        if (next == std::string_view::npos) {
            entry.mask = rest;
            // The emptied rest has no bar, so the next round returns.
            rest = {};
        } else {
            entry.mask = rest.substr(0, next);
            rest.remove_prefix(next + 1);
        }
        entries.push_back(std::move(entry));
    }
}

} // namespace dirpad::navigator

namespace dirpad::navigator {

std::string FilterList::maskAt(std::optional<std::size_t> index) const
{
    // No index, or one past the entries, falls back to the mask *.*.
    if (!index || *index >= m_entries.size())
        return "*.*";
    return m_entries[*index].mask;
}

std::optional<std::size_t> FilterList::typeAhead(
    TypedKey key, std::string_view text, std::int64_t nowMs)
{
    const TypeAhead::Entries entries {m_entries.size(),
        [this](std::size_t i) -> std::string_view { return m_entries[i].shown; }, m_codePage};
    return m_typeAhead.type(key, text, nowMs, entries);
}

} // namespace dirpad::navigator
