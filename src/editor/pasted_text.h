// Another program's text made into the editor's text while it arrives, in one pass: decoded
// from UTF-8, UTF-16 or Latin-1, encoded into the locale's code set, cut at the first NUL and
// every line break (LF, lone CR, CR LF) made CR LF. No copy of the whole text is made in any
// other form: the result is written into buffers that a paste takes over as they are.
//
// A character may be cut between two parts. A sequence that is no UTF-8, and a lone surrogate,
// stand for U+FFFD. A text with a character that the code set cannot hold is refused whole,
// also when it stands after the NUL.
#pragma once

#include "base/code_page.h"
#include "editor/text_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::editor {

class PastedText {
public:
    explicit PastedText(CodePage page);

    // The next part of the text.
    void appendUtf8(std::string_view part);
    void appendUtf16(std::u16string_view part);
    void appendLatin1(std::string_view part);
    void appendUtf32(std::u32string_view part);
    // The text is whole: a character still cut off is taken as it stands.
    void finish();

    // Does the code set lack one of the text's characters?
    [[nodiscard]] bool refused() const { return m_refused; }
    // Does the text hold a line break?
    [[nodiscard]] bool hasBreak() const { return m_hasBreak; }
    // The editor's bytes so far.
    [[nodiscard]] std::uint64_t size() const { return m_size; }
    // The editor's bytes, handed over without a copy; the object is empty afterwards.
    [[nodiscard]] TextSnapshot take();

    // The size of the buffers that the bytes are written into, beyond the first.
    static constexpr std::size_t kBufferSize = std::size_t {32} << 20;

private:
    void put(char32_t c);
    void encode(char32_t c);
    [[nodiscard]] std::size_t encodeKnownRun(std::string_view part, std::size_t at);
    // The table's entry for `c` (below 0x10000), asked of the code page the first time; 0 for a
    // character whose bytes the table cannot hold.
    [[nodiscard]] std::uint32_t bmpEntry(char32_t c);
    // Bytes of the result: gathered in the stage, which goes into the buffers when it is full
    // and when the result is taken.
    void writeBytes(const char* bytes, std::size_t n);
    void flush();
    void store(const char* bytes, std::size_t n);
    void writeAscii(const char* bytes, std::size_t n);
    void refuse();
    std::size_t takePending(std::string_view part);

    CodePage m_page;
    bool m_utf8Page;
    static constexpr std::size_t kStageSize = 16384;
    std::unique_ptr<char[]> m_stage;
    std::size_t m_staged = 0;
    std::vector<std::string> m_buffers;
    std::uint64_t m_size = 0;
    // The encoded bytes of each character of the Basic Multilingual Plane met so far: 0 while
    // unknown, else kKnown with the length in bits 24 to 26 (0: the code set lacks it) and up to
    // three bytes below.
    std::vector<std::uint32_t> m_bmp;
    std::string m_scratch;
    // A UTF-8 character cut off at the end of the last part.
    char m_pending[4] = {};
    std::size_t m_pendingSize = 0;
    // A high surrogate at the end of the last part, or 0.
    char16_t m_highSurrogate = 0;
    bool m_afterCr = false;
    bool m_cut = false;
    bool m_refused = false;
    bool m_hasBreak = false;
};

} // namespace dirpad::editor
