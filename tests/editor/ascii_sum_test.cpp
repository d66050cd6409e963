// The sum of ASCII advances 32 bytes at a time equals a sum byte by byte, whatever the table's
// scale and size, the stretch's length and where a refused byte stands.
#include "editor/ascii_sum.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using dirpad::editor::sumAsciiWide;
using dirpad::editor::WideAsciiTable;

// Entry b is base plus step times the remainder of b * 37 by spread, so neighbouring bytes differ
// and the range is known. With (192, 16, 7), byte 1 gives 37 % 7 = 2 and so 192 + 32 = 224, and no
// entry exceeds 288. The spread must not be zero.
std::array<std::int32_t, 128> tableOf(std::int32_t base, std::int32_t step, std::int32_t spread)
{
    std::array<std::int32_t, 128> units {};
    for (std::size_t b = 0; b < units.size(); ++b)
        units[b]
            = base + static_cast<std::int32_t>(b * 37 % static_cast<std::size_t>(spread)) * step;
    return units;
}

// The same size gives the same text, with every byte below 128; byte 1 is 7919 % 128 = 111, an
// 'o'. A tab becomes a space, because the wide sum refuses tabs.
std::string textOf(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<char>((i * 7919 + i / 3) % 128);
        text += b == '\t' ? ' ' : b;
    }
    return text;
}

TEST(WideAsciiSum, EqualsASumByteByByte)
{
    struct Table {
        const char* name;
        std::array<std::int32_t, 128> units;
    };
    const Table tables[] = {
        {"quarter pixels, one plane", tableOf(192, 16, 7)},
        {"whole units, both planes", tableOf(1001, 3, 101)},
        {"large advances scaled down by 64", tableOf(64 * 300, 64, 50)},
        {"zero advances beside others", tableOf(0, 5, 3)},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        const WideAsciiTable wide = WideAsciiTable::of(table.units);
        if (!wide.usable)
            GTEST_SKIP() << "this processor sums byte by byte";
        // Lengths around the 32-byte step: none, less than one step, exact multiples, and
        // multiples with a tail, such as 4101 = 128 * 32 + 5.
        for (const std::size_t size : {0, 1, 31, 32, 33, 95, 4096, 4101}) {
            SCOPED_TRACE(size);
            const std::string text = textOf(size);
            std::int64_t expected = 0;
            for (const char c : text)
                expected += table.units[static_cast<unsigned char>(c)];
            // Starts at a value no sum here can have, so the empty text shows that 0 is really
            // written.
            std::int64_t sum = -1;
            ASSERT_TRUE(sumAsciiWide(text, wide, sum));
            EXPECT_EQ(sum, expected);
        }
    }
}

TEST(WideAsciiSum, RefusesATabOrAByteBeyondAsciiAnywhere)
{
    const WideAsciiTable wide = WideAsciiTable::of(tableOf(192, 16, 7));
    if (!wide.usable)
        GTEST_SKIP() << "this processor sums byte by byte";
    for (const char refused : {'\t', '\x80', '\xff'}) {
        // Both sides of the first step's edge, the last whole step (4094) and the last byte of the
        // tail (4100).
        for (const std::size_t at : {0, 17, 31, 32, 4094, 4100}) {
            SCOPED_TRACE(at);
            std::string text = textOf(4101);
            text[at] = refused;
            std::int64_t sum = 0;
            EXPECT_FALSE(sumAsciiWide(text, wide, sum));
        }
    }
}

TEST(WideAsciiSum, ATableBeyondSixteenBitsOnceScaledIsNotUsed)
{
    std::array<std::int32_t, 128> units = tableOf(100, 1, 9);
    // 65537 is one more than 16 bits can hold after the largest value plus one, and being odd it
    // cannot be halved to fit. A negative advance, tried next, is refused as well.
    units['W'] = 0x10001;
    EXPECT_FALSE(WideAsciiTable::of(units).usable);
    units['W'] = -1;
    EXPECT_FALSE(WideAsciiTable::of(units).usable);
}

} // namespace
