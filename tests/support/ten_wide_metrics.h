// Text metrics for tests that reckon positions by hand: every character 10 pixels wide, a tab
// stop every 80, lines 16 high, marks 15 wide.
#pragma once

#include "editor/text_metrics.h"

namespace dirpad::testing {

class TenWideMetrics : public editor::TextMetrics {
public:
    [[nodiscard]] double advance(char32_t) override { return 10; }
    [[nodiscard]] double tabWidth() const override { return 80; }
    [[nodiscard]] double linePitch() const override { return 16; }
    [[nodiscard]] double markWidth() const override { return 15; }
};

} // namespace dirpad::testing
