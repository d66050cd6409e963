// The characters of the editor's text in the locale's code set: stepping the caret by whole
// characters (CR LF is one step, a byte that starts no valid character is a character of one
// byte), words for Ctrl+arrows and double-clicks, decoding a span for painting, and encoding
// text that comes in (keys, input methods, the clipboard).
#pragma once

#include "base/code_page.h"
#include "editor/text_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::editor {

struct DecodedChar {
    TextPos pos = 0; // first byte
    std::uint32_t bytes = 0; // byte count; 2 for CR LF
    char32_t code = 0; // the character; meaningless when !valid
    bool valid = false; // false: a byte that does not decode (bytes == 1)
};

class TextChars {
public:
    explicit TextChars(CodePage page);

    [[nodiscard]] const CodePage& page() const { return m_page; }

    // Start of the character after the one at `pos` (< size()).
    [[nodiscard]] TextPos next(const TextStore& text, TextPos pos) const;
    // Start of the character before `pos` (> 0).
    [[nodiscard]] TextPos previous(const TextStore& text, TextPos pos) const;
    // The character boundary at or before `pos`: where a click or a computed position lands.
    [[nodiscard]] TextPos boundaryAtOrBefore(const TextStore& text, TextPos pos) const;

    // Ctrl+Right: the start of the next word, or the next line break, or the end.
    [[nodiscard]] TextPos nextWord(const TextStore& text, TextPos pos) const;
    // Ctrl+Left: the start of this word or of the previous one.
    [[nodiscard]] TextPos previousWord(const TextStore& text, TextPos pos) const;
    // The word (or the run of blanks, or the single other character) at `pos`: a double-click.
    [[nodiscard]] TextRange wordAt(const TextStore& text, TextPos pos) const;

    // The characters of [from, to), `from` on a boundary; a character that starts before `to`
    // is taken whole.
    [[nodiscard]] std::vector<DecodedChar> decode(
        const TextStore& text, TextPos from, TextPos to) const;
    // The same over bytes held elsewhere, positions counted from 0.
    [[nodiscard]] std::vector<DecodedChar> decode(std::string_view bytes) const;

    // The bytes of `text` in the code set, or nothing when a character cannot be held in it.
    [[nodiscard]] std::optional<std::string> encode(std::u32string_view text) const;

private:
    CodePage m_page;
};

} // namespace dirpad::editor
