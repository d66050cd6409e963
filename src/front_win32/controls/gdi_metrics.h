// The editor's TextMetrics measured with GDI in the memo's font: each character's advance once,
// the line's height and ascent, and a smaller font for the marks of control characters and
// undecodable bytes.
#pragma once

#include "editor/text_metrics.h"

#include <unordered_map>
#include <vector>
#include <windows.h>

namespace dirpad::front_win32 {

class GdiMetrics final : public editor::TextMetrics {
public:
    explicit GdiMetrics(HFONT font);
    ~GdiMetrics() override;

    [[nodiscard]] double advance(char32_t code) override;
    [[nodiscard]] double tabWidth() const override { return 8.0 * m_average; }
    [[nodiscard]] double linePitch() const override { return m_lineHeight; }
    [[nodiscard]] double markWidth() const override { return m_markWidth; }

    [[nodiscard]] HFONT font() const { return m_font; }
    [[nodiscard]] HFONT markFont() const { return m_markFont; }
    [[nodiscard]] int lineHeight() const { return m_lineHeight; }
    [[nodiscard]] int ascent() const { return m_ascent; }
    [[nodiscard]] double averageWidth() const { return m_average; }

private:
    HFONT m_font;
    HFONT m_markFont = nullptr;
    HDC m_dc;
    int m_lineHeight = 13;
    int m_ascent = 10;
    double m_average = 6;
    double m_markWidth = 12;
    // The characters of the Basic Multilingual Plane by code, the others in a map; -1 until
    // measured.
    std::vector<float> m_basic;
    std::unordered_map<char32_t, double> m_other;
};

} // namespace dirpad::front_win32
