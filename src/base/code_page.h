// The code page as the rest of dirpad sees it: how many bytes make a character, where a byte
// stands as a whole character, and case-insensitive comparison and lower-casing. Everything works
// on bytes (std::string). On Linux it is the code set of the process's LC_CTYPE locale, so
// setlocale(LC_ALL, "") must have run first; on Windows it is the system's ANSI code page
// (GetACP), read with the system's own conversions. The system's part lives in posix/ and win32/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dirpad {

// One character read from bytes of a code set. It is packed into one machine word: the loops
// that read text a character at a time then stay as tight as with a direct call of mbrtowc.
class CodePageChar {
public:
    // The character `code`, written in `bytes` bytes.
    [[nodiscard]] static constexpr CodePageChar decoded(char32_t code, std::uint32_t bytes)
    {
        return CodePageChar(code | (std::uint64_t {bytes} << 32) | (std::uint64_t {1} << 40));
    }
    // The byte `byte`, which starts no valid character.
    [[nodiscard]] static constexpr CodePageChar undecodable(unsigned char byte)
    {
        return CodePageChar(char32_t {byte} | (std::uint64_t {1} << 32));
    }
    // The character; the byte itself when !valid().
    [[nodiscard]] constexpr char32_t code() const { return static_cast<char32_t>(m_bits); }
    // How many bytes it takes (at most MB_LEN_MAX).
    [[nodiscard]] constexpr std::uint32_t bytes() const { return (m_bits >> 32) & 0xFF; }
    // False for a byte that starts no valid character; bytes() is then 1.
    [[nodiscard]] constexpr bool valid() const { return ((m_bits >> 40) & 1) != 0; }

private:
    explicit constexpr CodePageChar(std::uint64_t bits)
        : m_bits(bits)
    {
    }

    std::uint64_t m_bits;
};

class CodePage {
public:
    // The code page of the current C locale.
    [[nodiscard]] static CodePage current();

    [[nodiscard]] const std::string& codeSet() const { return m_codeSet; }
    [[nodiscard]] bool isUtf8() const { return m_utf8; }
    [[nodiscard]] bool isMultiByte() const { return m_maxCharBytes > 1; }
    // An East Asian multi-byte code set, or a Chinese, Japanese or Korean locale.
    [[nodiscard]] bool isEastAsian() const { return m_eastAsian; }

    // The character that starts at text[pos] (pos < text.size()). A byte that starts no valid
    // character, or one whose character is cut off by the end of `text`, is a character of its
    // own; a NUL byte is the character NUL. Every reading of locale bytes goes through here.
    [[nodiscard]] CodePageChar decodeAt(std::string_view text, std::size_t pos) const
    {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Every code set a C locale can have keeps ASCII as it is.
        if (byte < 0x80)
            return CodePageChar::decoded(byte, 1);
        return decodeBeyondAscii(text.substr(pos));
    }
    // Appends the bytes of `c` in the code set to `out`; false, and nothing appended, when the
    // code set cannot hold it. Every writing of locale bytes goes through here.
    bool appendChar(std::string& out, char32_t c) const
    {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            return true;
        }
        return appendBeyondAscii(out, c);
    }

    // An East Asian multi-byte code set, told by its name (Big5, GBK, GB18030, EUC-JP, Shift_JIS,
    // EUC-KR, UHC, ...): every byte of a multi-byte character there is 0x30 or above.
    [[nodiscard]] static bool isEastAsianCodeSet(std::string_view codeSet);

    // Bytes in the character that starts at text[0]; an invalid or cut-off sequence, and a NUL,
    // count as one byte. `text` must not be empty.
    [[nodiscard]] std::size_t charLength(std::string_view text) const;

    // Position of the first (last) character that is the single byte `c`, searching by whole
    // characters, so a trail byte equal to `c` is never found; npos when there is none.
    [[nodiscard]] std::size_t findChar(std::string_view text, char c, std::size_t from = 0) const;
    [[nodiscard]] std::size_t findLastChar(std::string_view text, char c) const;
    // Start of the last character of a non-empty text.
    [[nodiscard]] std::size_t lastCharStart(std::string_view text) const;

    // Comparison that ignores letter case and follows the locale's collation; < 0, 0 or > 0.
    [[nodiscard]] int compareNoCase(std::string_view a, std::string_view b) const;
    // A byte string whose plain byte order equals compareNoCase's order; for sorting many names.
    [[nodiscard]] std::string sortKeyNoCase(std::string_view text) const;
    // Equality ignoring case; in an East Asian multi-byte code page only A to Z are folded.
    [[nodiscard]] bool equalsNoCase(std::string_view a, std::string_view b) const;
    // Lower-casing in the locale; in an East Asian multi-byte code page only A to Z.
    [[nodiscard]] std::string toLower(std::string_view text) const;
    // Does `text` begin with `prefix`, ignoring case as equalsNoCase does?
    [[nodiscard]] bool startsWithNoCase(std::string_view text, std::string_view prefix) const;

    // The characters of a text for painting; a byte that does not decode becomes U+FFFD.
    [[nodiscard]] std::u32string toUnicode(std::string_view text) const;
    // The bytes of characters typed or shown; a character that the code set cannot hold is left
    // out.
    [[nodiscard]] std::string fromUnicode(std::u32string_view text) const;

private:
    // The system's part: one character beyond ASCII read or written, the collation key of a
    // whole text, and lower-casing outside the East Asian rule.
    [[nodiscard]] static CodePageChar decodeBeyondAscii(std::string_view text);
    static bool appendBeyondAscii(std::string& out, char32_t c);
    [[nodiscard]] std::string collationKeyNoCase(std::string_view text) const;
    [[nodiscard]] std::string lowerOutsideEastAsia(std::string_view text) const;

    std::string m_codeSet;
    int m_maxCharBytes = 1;
    bool m_utf8 = false;
    bool m_eastAsian = false;
    bool m_codePointOrder = false; // C collation over UTF-8 or a single-byte code set
};

} // namespace dirpad
