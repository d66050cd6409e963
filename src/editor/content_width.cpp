/*
 * Combines estimated and measured line widths into the scroll width, with one average width added.
 */
#include "editor/content_width.h"

#include <algorithm>

namespace dirpad::editor {

bool ContentWidth::measured(double x)
{
    // Negated so that a NaN is turned away too.
    if (!(x > m_measured))
        return false;
    m_measured = x;
    return true;
}

double ContentWidth::total(const EditSession& session, double averageWidth) const
{
    const double estimate = std::max(static_cast<double>(session.longestLine()) * averageWidth,
        session.longLineWidth(averageWidth));
    return std::max(estimate, m_measured) + averageWidth;
}

} // namespace dirpad::editor
