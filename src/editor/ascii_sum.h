// The advances of a stretch of ASCII summed from a width table 32 bytes at a time, on processors
// that have the instructions for it (x86-64 with AVX2); elsewhere, or for a table that does not
// fit, the callers sum byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dirpad::editor {

// A table of ASCII advances in whole units, cut for the wide sum: each advance divided by
// `scale` (the largest power of two that divides them all), its low and high byte in a plane of
// their own.
struct WideAsciiTable {
    std::array<std::uint8_t, 128> low {};
    std::array<std::uint8_t, 128> high {};
    std::int64_t scale = 1;
    bool highUsed = false; // some advance reaches 256 scaled units
    bool usable = false; // the advances fit, and this processor sums this way

    // From advances in units; unusable when one is negative or beyond 16 bits once scaled.
    static WideAsciiTable of(const std::array<std::int32_t, 128>& units);
};

// The sum of the advances of `bytes` in units, or false, having summed nothing that counts, when
// they hold a tab or a byte beyond ASCII, or when `table` is not usable. Reads nothing but its
// arguments.
bool sumAsciiWide(std::string_view bytes, const WideAsciiTable& table, std::int64_t& units);

} // namespace dirpad::editor
