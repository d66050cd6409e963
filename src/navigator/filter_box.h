// The filter box's behaviour, without a window: its entries built on the first showing, the
// entry chosen, the mask that a choice passes on, and type-ahead. A window maps its toolkit's
// events to these calls and shows what the view is told.
#pragma once

#include "base/code_page.h"
#include "navigator/filter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::navigator {

// What the filter box tells its window.
class FilterBoxView {
public:
    virtual ~FilterBoxView() = default;
    // The rows are now these entries' texts.
    virtual void showEntries(const std::vector<FilterEntry>& entries) = 0;
    // The chosen row, or none.
    virtual void showChosen(std::optional<std::size_t> row) = 0;
};

class FilterBox {
public:
    enum class Typed {
        Taken, // the box took it, whether or not the choice moved
        PassOn, // the key goes on to the box's ordinary handling
    };

    explicit FilterBox(FilterBoxView& view)
        : m_view(view)
    {
    }

    // The filter text; once the entries are built, they are built again from it.
    void setFilter(const std::string& filter);
    [[nodiscard]] const std::string& filter() const { return m_filter; }
    // Told the mask of each choice the user makes (the file list's set-mask).
    void setMaskTaker(std::function<void(const std::string&)> taker) { m_take = std::move(taker); }

    // The first showing builds the entries and chooses the first; no mask is passed.
    void shown(const CodePage& codePage);

    // The user chose `row` (none: the box shows no entry): the mask at that row goes to the file
    // list. With none chosen, the last entry is chosen and its mask taken; with no entries at all
    // the mask is "*.*".
    void choose(std::optional<std::size_t> row);
    // A typed character as the code page's bytes (empty when the code page cannot hold it).
    // Space stays the box's own: it opens the list.
    [[nodiscard]] Typed type(std::string_view bytes, std::int64_t nowMs);

    [[nodiscard]] const std::vector<FilterEntry>& entries() const { return m_list.entries(); }
    [[nodiscard]] std::optional<std::size_t> chosen() const { return m_chosen; }

private:
    void build(const CodePage& codePage);

    FilterBoxView& m_view;
    std::function<void(const std::string&)> m_take;
    std::string m_filter;
    FilterList m_list {CodePage::current()};
    std::optional<std::size_t> m_chosen;
    bool m_built = false;
};

} // namespace dirpad::navigator
