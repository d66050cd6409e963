/*
 * Computes a signed target row, with -1 for no selection, then clamps it once for all keys.
 */
#include "navigator/list_keys.h"

#include <algorithm>
#include <cstdint>

namespace dirpad::navigator {

std::optional<std::size_t> listKeyTarget(
    ListKey key, std::optional<std::size_t> current, std::size_t count, std::size_t visibleRows)
{
    if (count == 0)
        return std::nullopt;
    const auto last = static_cast<std::int64_t>(count) - 1;
    const std::int64_t from = current ? static_cast<std::int64_t>(*current) : -1;
    // Ten visible rows give a step of 9; zero or one still give 1.
    const auto page = static_cast<std::int64_t>(std::max<std::size_t>(visibleRows, 2) - 1);
    std::int64_t target = from;
    switch (key) {
    case ListKey::Up:
    case ListKey::Left:
        target = from - 1;
        break;
    case ListKey::Down:
    case ListKey::Right:
        target = from + 1;
        break;
    case ListKey::PageUp:
        target = from - page;
        break;
    case ListKey::PageDown:
        target = from + page;
        break;
    case ListKey::Home:
        target = 0;
        break;
    case ListKey::End:
        target = last;
        break;
    }
    // With nothing selected, Up gives -2 and ends at row 0. In 5 entries, a step of 9 down from
    // row 3 gives 12, clamped to 4.
    target = std::clamp<std::int64_t>(target, 0, last);
    if (target == from)
        return std::nullopt;
    return static_cast<std::size_t>(target);
}

} // namespace dirpad::navigator
