// The filter text of the filter box ("All files (*.*)|*.*|INIfiles (*.INI)|*.INI") split into the
// entries shown and their masks.
#pragma once

#include "base/code_page.h"
#include "navigator/type_ahead.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dirpad::navigator {

struct FilterEntry {
    std::string shown; // the text of the entry, bytes in the locale's code page
    std::string mask; // the mask passed to the file list when the entry is chosen
    bool operator==(const FilterEntry&) const = default;
};

// Pairs of shown text and mask, separated by "|" found as a whole character. A last shown text
// without a "|" after it is dropped, a mask may be empty, and a text without any "|" gives none.
[[nodiscard]] std::vector<FilterEntry> parseFilter(
    std::string_view filter, const CodePage& codePage);

// The filter box's model: its entries and its type-ahead over their texts.
class FilterList {
public:
    explicit FilterList(CodePage codePage)
        : m_codePage(std::move(codePage))
    {
    }

    void setFilter(std::string_view filter) { m_entries = parseFilter(filter, m_codePage); }
    [[nodiscard]] const std::vector<FilterEntry>& entries() const { return m_entries; }
    // The mask of the entry at `index`, "*.*" for none or a position past the entries.
    [[nodiscard]] std::string maskAt(std::optional<std::size_t> index) const;

    // Type-ahead (kFilterBoxTypeAhead): the entry to choose, or none when nothing changes.
    // `text` is the key's bytes for TypedKey::Text; `nowMs` any millisecond clock.
    [[nodiscard]] std::optional<std::size_t> typeAhead(
        TypedKey key, std::string_view text, std::int64_t nowMs);

private:
    CodePage m_codePage;
    std::vector<FilterEntry> m_entries;
    TypeAhead m_typeAhead {kFilterBoxTypeAhead};
};

} // namespace dirpad::navigator
