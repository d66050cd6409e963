/*
 * Scales pixel measures in whole numbers; places and font heights both go through mulDiv and so
 * round alike.
 */
#include "shell_core/layout_scaling.h"

#include <cstdint>
#include <cstdlib>

namespace dirpad::shell_core {

int mulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    // The product of two ints fits in 64 bits.
    std::int64_t product = std::int64_t {value} * numerator;
    bool negative = (product < 0) != (denominator < 0);
    std::int64_t magnitude = std::llabs(product);
    std::int64_t divisor = std::llabs(std::int64_t {denominator});
    // Doubling both sides adds exactly half a divisor before the division: 5 * 1 / 2 gives 12 / 4
    // = 3, and -5 gives -3.
    std::int64_t rounded = (2 * magnitude + divisor) / (2 * divisor);
    return static_cast<int>(negative ? -rounded : rounded);
}

Bounds scaleBounds(Bounds bounds, int numerator, int denominator, HeightRule rule)
{
    Bounds scaled;
    scaled.left = mulDiv(bounds.left, numerator, denominator);
    scaled.top = mulDiv(bounds.top, numerator, denominator);
    // At 16/13, edges 288 and 363 become 354 and 447: width 93, where scaling 75 alone would give
    // 92.
    scaled.width = mulDiv(bounds.left + bounds.width, numerator, denominator) - scaled.left;
    scaled.height = rule == HeightRule::Keep
        ? bounds.height
        : mulDiv(bounds.top + bounds.height, numerator, denominator) - scaled.top;
    return scaled;
}

int scaledFontHeight(int designedHeight, int screenDpi, int designedDpi)
{
    if (screenDpi <= 0 || screenDpi == designedDpi)
        return designedHeight;
    return mulDiv(designedHeight, screenDpi, designedDpi);
}

} // namespace dirpad::shell_core
