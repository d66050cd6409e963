// The keys that move a list's selection, and where each moves it: the same in every list of the
// window and in the closed drive box.
#pragma once

#include <cstddef>
#include <optional>

namespace dirpad::navigator {

// Left and Right move as Up and Down do.
enum class ListKey { Up, Down, Left, Right, PageUp, PageDown, Home, End };

// The entry that `key` selects in a list of `count` entries of which `visibleRows` show at once,
// or none when the selection stays (an empty list, or a move past either end from there). A page
// is the rows shown less one, at least one. With nothing selected, Up and Down go to the first.
[[nodiscard]] std::optional<std::size_t> listKeyTarget(
    ListKey key, std::optional<std::size_t> current, std::size_t count, std::size_t visibleRows);

} // namespace dirpad::navigator
