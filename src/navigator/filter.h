// The filter text of the filter box ("All files (*.*)|*.*|INIfiles (*.INI)|*.INI") split into the
// entries shown and their masks.
#pragma once

#include "base/code_page.h"

#include <string>
#include <string_view>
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

} // namespace dirpad::navigator
