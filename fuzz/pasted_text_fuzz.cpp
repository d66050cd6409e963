// Another program's text made into the editor's bytes: the result does not depend on where the
// text is cut into parts, as UTF-8 and as UTF-16, and it holds no NUL and only CR LF breaks. In
// UTF-8, and in Big5 (fuzz_pasted_text_big5), whose table takes a shorter way for known
// characters.
#include "editor/pasted_text.h"
#include "fuzz_check.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Stays null when the locale cannot be set, and every input is then passed over; convert
// dereferences it without a test of its own.
const dirpad::CodePage* page = nullptr;

// The refusal is compared along with the bytes, so a cut that changes only whether the text is
// refused fails the check too.
struct Outcome {
    bool refused;
    std::string bytes;
    bool operator==(const Outcome&) const = default;
};

// A cut of 0 feeds one unit at a time; any other value is taken modulo the length plus one and
// gives two parts. For 5 units, cut 7 gives parts of 1 and 4, and cut 6 gives an empty part and
// then the whole text, which is how the callers ask for an uncut run.
template <class Text, class Append> Outcome convert(Text text, std::size_t cut, Append append)
{
    dirpad::editor::PastedText pasted(*page);
    if (cut == 0) {
        for (std::size_t at = 0; at < text.size(); ++at)
            append(pasted, text.substr(at, 1));
    } else {
        cut = cut % (text.size() + 1);
        append(pasted, text.substr(0, cut));
        append(pasted, text.substr(cut));
    }
    // The end of the text must be told before the result is read, since a part may have stopped in
    // the middle of a character or a line break.
    pasted.finish();
    return {pasted.refused(), pasted.take().bytes()};
}

void checkBreaks(const Outcome& outcome)
{
    const std::string& bytes = outcome.bytes;
    FUZZ_CHECK(bytes.find('\0') == std::string::npos);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The bounds test makes a CR in last place fail; together with the LF test below, it
        // allows the two bytes only as a pair.
        if (bytes[at] == '\r')
            FUZZ_CHECK(at + 1 < bytes.size() && bytes[at + 1] == '\n');
        if (bytes[at] == '\n')
            FUZZ_CHECK(at > 0 && bytes[at - 1] == '\r');
    }
}

} // namespace

#ifndef PASTE_FUZZ_LOCALE
#define PASTE_FUZZ_LOCALE "C.UTF-8"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::setlocale(LC_ALL, PASTE_FUZZ_LOCALE)) {
        std::fprintf(stderr, "fuzz_pasted_text: SKIPPED, the %s locale is not installed\n",
            PASTE_FUZZ_LOCALE);
        return 0;
    }
    // Read only after setlocale, because current() takes the locale in force; static, because page
    // keeps pointing at it after this function returns.
    static const dirpad::CodePage current = dirpad::CodePage::current();
    page = &current;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (page == nullptr || size < 2)
        return 0;
    // One byte, so a text longer than 255 units is cut in two only within its first 255; a value
    // of 0 repeats the unit-by-unit run.
    const std::size_t cut = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto utf8 = [](dirpad::editor::PastedText& pasted, std::string_view part) {
        pasted.appendUtf8(part);
    };
    const Outcome whole = convert(text, text.size() + 1, utf8);
    checkBreaks(whole);
    FUZZ_CHECK(convert(text, cut, utf8) == whole);
    FUZZ_CHECK(convert(text, 0, utf8) == whole);

    std::u16string units(text.size() / 2, u'\0');
    // Two bytes make a unit, low byte first: 0x41 0x00 becomes U+0041. An odd last byte is
    // dropped, and unpaired surrogates can occur.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i])
            | static_cast<unsigned char>(text[2 * i + 1]) << 8);
    const auto utf16 = [](dirpad::editor::PastedText& pasted, std::u16string_view part) {
        pasted.appendUtf16(part);
    };
    const std::u16string_view wide(units);
    const Outcome wholeWide = convert(wide, wide.size() + 1, utf16);
    checkBreaks(wholeWide);
    // The cut counts 16-bit units here, so it can part the two halves of a surrogate pair.
    FUZZ_CHECK(convert(wide, cut, utf16) == wholeWide);
    FUZZ_CHECK(convert(wide, 0, utf16) == wholeWide);
    return 0;
}
