/*
 * Holds the filter text until the first showing, then builds the entries from it and reports rows
 * to the view. Typing ends in choose(), so a type-ahead hit passes on its mask just as a direct
 * choice does.
 */
#include "navigator/filter_box.h"

#include <utility>

namespace dirpad::navigator {

void FilterBox::setFilter(const std::string& filter)
{
    m_filter = filter;
    if (m_built)
        build(CodePage::current());
}

void FilterBox::shown(const CodePage& codePage)
{
    if (std::exchange(m_built, true))
        return;
    build(codePage);
}

void FilterBox::build(const CodePage& codePage)
{
    // Replacing the list also restarts type-ahead, and must precede setFilter(), which parses with
    // the list's own code page.
    m_list = FilterList(codePage);
    m_list.setFilter(m_filter);
    m_chosen = m_list.entries().empty() ? std::nullopt : std::optional<std::size_t>(0);
    m_view.showEntries(m_list.entries());
    m_view.showChosen(m_chosen);
}

void FilterBox::choose(std::optional<std::size_t> row)
{
    const std::size_t count = m_list.entries().size();
    if (row && *row >= count)
        row.reset();
    if (!row && count > 0)
        row = count - 1;
    if (row != m_chosen) {
        m_chosen = row;
        m_view.showChosen(row);
    }
    // The mask goes out even when the row is unchanged.
    if (m_take)
        m_take(m_list.maskAt(row));
}

FilterBox::Typed FilterBox::type(std::string_view bytes, std::int64_t nowMs)
{
    if (bytes == " ")
        return Typed::PassOn;
    // A character that the code page cannot hold (no bytes) is taken without effect.
    if (const auto row = m_list.typeAhead(TypedKey::Text, bytes, nowMs))
        choose(row);
    return Typed::Taken;
}

} // namespace dirpad::navigator
