// A font for the editor's tests without a window: every character 10 wide, a tab stop every 80,
// lines 16 apart and a mark 15 wide.
#pragma once

#include "editor/text_metrics.h"

namespace dirpad::testing {

class FixedMetrics : public editor::TextMetrics {
public:
    [[nodiscard]] double advance(char32_t /*code*/) override { return 10; }
    [[nodiscard]] double tabWidth() const override { return 80; }
    [[nodiscard]] double linePitch() const override { return 16; }
    [[nodiscard]] double markWidth() const override { return 15; }
};

} // namespace dirpad::testing
