// What the editor's layout needs to know of the font it is drawn in: the advance of each
// character, the tab width, the height of a line, the width of the box that marks a control
// character or an undecodable byte. The front end's
// glyph cache answers (Qt's now, a GDI one later); tests answer with fixed widths.
#pragma once

namespace dirpad::editor {

class TextMetrics {
public:
    TextMetrics() = default;
    virtual ~TextMetrics() = default;
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The advance of `code` drawn alone, in pixels. Asked for every character laid out, so an
    // implementation measures each character once and keeps the answer.
    [[nodiscard]] virtual double advance(char32_t code) = 0;
    [[nodiscard]] virtual double tabWidth() const = 0;
    // The distance from the top of one line to the top of the next.
    [[nodiscard]] virtual double linePitch() const = 0;
    [[nodiscard]] virtual double markWidth() const = 0;
};

} // namespace dirpad::editor
