// Layout scaling of the window: the designed layout (96 pixels per inch, a text height of 13) is
// stretched when the screen or the font differ, so that the controls fit their captions.
#pragma once

namespace dirpad::shell_core {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Whether a control's height follows the layout or is set by the control from its content.
enum class HeightRule { Scale, Keep };

// value * numerator / denominator to the nearest whole number, halves away from zero.
[[nodiscard]] int mulDiv(int value, int numerator, int denominator);

// Scales a control's place by numerator / denominator. Left and top are scaled; the right and
// bottom edges are scaled too and the size is what lies between, so that neighbouring controls
// keep their gaps. A control with HeightRule::Keep keeps its height.
[[nodiscard]] Bounds scaleBounds(Bounds bounds, int numerator, int denominator, HeightRule rule);

// The font height for a screen: the designed height scaled by the screen's pixels per inch over
// the designed 96.
[[nodiscard]] int scaledFontHeight(int designedHeight, int screenDpi, int designedDpi = 96);

} // namespace dirpad::shell_core
