#include "editor/ascii_sum.h"

#include <algorithm>
#include <cstddef>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define DIRPAD_WIDE_SUM 1
#include <immintrin.h>
#endif

namespace dirpad::editor {

namespace {

#ifdef DIRPAD_WIDE_SUM

// The x86 instructions are the point here; other processors take the byte-by-byte sums.
// NOLINTBEGIN(portability-simd-intrinsics)

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}

// One plane of the table looked up for 32 bytes: the low four bits of each byte pick the entry
// in each of the eight 16-entry rows, and bits 4, 5 and 6 (moved up to bit 7, which is what a
// blend looks at) pick the row in three rounds of blends.
__attribute__((target("avx2"))) inline __m256i lookUp(
    const __m256i (&rows)[8], __m256i low, __m256i bit4, __m256i bit5, __m256i bit6)
{
    const __m256i r01 = _mm256_blendv_epi8(
        _mm256_shuffle_epi8(rows[0], low), _mm256_shuffle_epi8(rows[1], low), bit4);
    const __m256i r23 = _mm256_blendv_epi8(
        _mm256_shuffle_epi8(rows[2], low), _mm256_shuffle_epi8(rows[3], low), bit4);
    const __m256i r45 = _mm256_blendv_epi8(
        _mm256_shuffle_epi8(rows[4], low), _mm256_shuffle_epi8(rows[5], low), bit4);
    const __m256i r67 = _mm256_blendv_epi8(
        _mm256_shuffle_epi8(rows[6], low), _mm256_shuffle_epi8(rows[7], low), bit4);
    return _mm256_blendv_epi8(
        _mm256_blendv_epi8(r01, r23, bit5), _mm256_blendv_epi8(r45, r67, bit5), bit6);
}

__attribute__((target("avx2"))) bool sumAvx2(
    const unsigned char* p, std::size_t n, const WideAsciiTable& table, std::int64_t& units)
{
    __m256i lowRows[8];
    __m256i highRows[8];
    for (std::size_t r = 0; r < 8; ++r) {
        lowRows[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.low.data() + 16 * r)));
        highRows[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.high.data() + 16 * r)));
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i tab = _mm256_set1_epi8('\t');
    __m256i refused = zero; // bit 7 set where a byte beyond ASCII or a tab was
    __m256i lowSums = zero;
    __m256i highSums = zero;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        refused = _mm256_or_si256(refused, _mm256_or_si256(v, _mm256_cmpeq_epi8(v, tab)));
        const __m256i low = _mm256_and_si256(v, nibble);
        // A 16-bit shift carries bits across bytes, but bit 7 of each byte comes from its own.
        const __m256i bit4 = _mm256_slli_epi16(v, 3);
        const __m256i bit5 = _mm256_slli_epi16(v, 2);
        const __m256i bit6 = _mm256_slli_epi16(v, 1);
        lowSums += _mm256_sad_epu8(lookUp(lowRows, low, bit4, bit5, bit6), zero);
        if (table.highUsed) {
            highSums += _mm256_sad_epu8(lookUp(highRows, low, bit4, bit5, bit6), zero);
        }
    }
    if (_mm256_movemask_epi8(refused) != 0)
        return false;
    alignas(32) std::int64_t lanes[4];
    alignas(32) std::int64_t highLanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), lowSums);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highLanes), highSums);
    std::int64_t scaled = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    scaled += ((highLanes[0] + highLanes[1]) + (highLanes[2] + highLanes[3])) * 256;
    for (; i < n; ++i) {
        if (p[i] >= 0x80 || p[i] == '\t')
            return false;
        scaled += table.low[p[i]] + table.high[p[i]] * 256;
    }
    units = scaled * table.scale;
    return true;
}

// NOLINTEND(portability-simd-intrinsics)

#endif

} // namespace

WideAsciiTable WideAsciiTable::of(const std::array<std::int32_t, 128>& units)
{
    WideAsciiTable table;
#ifdef DIRPAD_WIDE_SUM
    if (!haveAvx2())
        return table;
    if (*std::min_element(units.begin(), units.end()) < 0)
        return table;
    std::int32_t all = 0;
    for (const std::int32_t u : units)
        all |= u;
    while (all != 0 && (all & 1) == 0 && table.scale < (std::int64_t {1} << 24)) {
        all >>= 1;
        table.scale <<= 1;
    }
    for (std::size_t b = 0; b < units.size(); ++b) {
        const std::int64_t scaled = units[b] / table.scale;
        if (scaled > 0xFFFF)
            return WideAsciiTable {};
        table.low[b] = static_cast<std::uint8_t>(scaled & 0xFF);
        table.high[b] = static_cast<std::uint8_t>(scaled >> 8);
        table.highUsed = table.highUsed || table.high[b] != 0;
    }
    table.usable = true;
#else
    (void)units;
#endif
    return table;
}

bool sumAsciiWide(std::string_view bytes, const WideAsciiTable& table, std::int64_t& units)
{
#ifdef DIRPAD_WIDE_SUM
    if (table.usable) {
        return sumAvx2(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), table, units);
    }
#else
    (void)bytes;
    (void)table;
    (void)units;
#endif
    return false;
}

} // namespace dirpad::editor
