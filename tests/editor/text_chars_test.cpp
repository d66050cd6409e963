/*
 * Checks how `TextChars` finds character and word boundaries in stored bytes, decodes them and
 * encodes typed characters. A table gives the same checks a text in each of several code sets, and
 * the other tests take single rules in UTF-8 or Big5. The locale comes first in each test, because
 * `CodePage::current()` follows it and the `TextChars` is built from that page. Positions are byte
 * offsets, and CR LF counts as one character throughout.
 */
#include "editor/text_chars.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dirpad::CodePage;
using dirpad::editor::TextChars;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;
using dirpad::editor::TextStore;

// `starts` has one entry more than `codes`: character i covers the bytes from starts[i] up to
// starts[i + 1]. CR LF is a single entry, decoded as LF, and a byte that does not decode is a
// character of its own.
struct CodeSetCase {
    const char* locale;
    std::string text; // bytes in the code set
    std::vector<TextPos> starts; // every character start, then the end
    std::vector<char32_t> codes; // the decoded characters; 0xFFFD where a byte does not decode
    std::u32string typed; // characters the code set holds
    std::string typedBytes; // their bytes
    char32_t foreign; // a character it cannot hold
};

const std::vector<CodeSetCase>& codeSetCases()
{
    // Where the code set covers all of Unicode, `foreign` is 0x110000, one past the last code
    // point. Some literals are split because a following "c" or "1" would be read as part of the
    // hex escape.
    static const std::vector<CodeSetCase> cases = {
        {"C.UTF-8",
            "a\xE4\xB8\xAD\r\nb\xFF\xE4\xB8"
            "c",
            {0, 1, 4, 6, 7, 8, 9, 10, 11}, {U'a', U'中', U'\n', U'b', 0xFFFD, 0xFFFD, 0xFFFD, U'c'},
            U"é字", "\xC3\xA9\xE5\xAD\x97", 0x110000},
        // 許's trail byte is a backslash; a lead byte before CR LF stands alone.
        {"zh_TW.BIG5", "a\xB3\x5C\r\n\xA4\xA4\xFF\xA4\r\nc", {0, 1, 3, 5, 7, 8, 9, 11, 12},
            {U'a', U'許', U'\n', U'中', 0xFFFD, 0xFFFD, U'\n', U'c'}, U"字中", "\xA6\x72\xA4\xA4",
            U'é'},
        // A four-byte form holds the digit bytes 0x30 and 0x38.
        {"zh_CN.GB18030",
            "a\x81\x30\x89\x38\xD6\xD0"
            "1",
            {0, 1, 5, 7, 8}, {U'a', U'ß', U'中', U'1'}, U"ß가", "\x81\x30\x89\x38\x82\x37\xCF\x35",
            0x110000},
        // A three-byte form (SS3) and a two-byte one.
        {"ja_JP.EUC-JP", "a\x8F\xA2\xAF\xA4\xA2", {0, 1, 4, 6}, {U'a', U'˘', U'あ'}, U"あ中",
            "\xA4\xA2\xC3\xE6", U'가'},
        {"ko_KR.EUC-KR", "\xB0\xA1 \xB0\r\n", {0, 2, 3, 4, 6}, {U'가', U' ', 0xFFFD, U'\n'}, U"가",
            "\xB0\xA1", U'ก'},
        {"en_US.ISO-8859-1", "a\xE9\r\n\xDF", {0, 1, 2, 4, 5}, {U'a', U'é', U'\n', U'ß'}, U"éß",
            "\xE9\xDF", U'中'},
    };
    return cases;
}

// Caret steps, Backspace and Delete (previous and next), decoding for painting and the encoding
// of typed text, in every code set the editor is tried in.
TEST(text_chars, steps_decodes_and_encodes_in_every_code_set)
{
    for (const CodeSetCase& row : codeSetCases()) {
        SCOPED_TRACE(row.locale);
        dirpad::testing::LocaleScope locale(row.locale);
        if (!locale.ok()) {
            // On Windows only the system's code page can be tried.
            if (!dirpad::testing::kSystemCodePageOnly)
                ADD_FAILURE() << "locale " << row.locale
                              << " is missing: scripts/setup.sh makes it";
            continue;
        }
        // Built inside the loop, after the locale is set, so that each row gets its own code page.
        const TextChars chars(CodePage::current());
        const TextStore text {std::string_view(row.text)};
        // Stops one short of the end, since each step looks at a pair of neighbouring boundaries.
        for (std::size_t i = 0; i + 1 < row.starts.size(); ++i) {
            EXPECT_EQ(chars.next(text, row.starts[i]), row.starts[i + 1])
                << "next from " << row.starts[i];
            EXPECT_EQ(chars.previous(text, row.starts[i + 1]), row.starts[i])
                << "previous from " << row.starts[i + 1];
            // Begins at the start itself, which must give itself back. In the Big5 row position 2,
            // the backslash byte of 許, gives 1, and position 4, between CR and LF, gives 3.
            for (TextPos inside = row.starts[i]; inside < row.starts[i + 1]; ++inside)
                EXPECT_EQ(chars.boundaryAtOrBefore(text, inside), row.starts[i])
                    << "inside " << inside;
        }
        const std::vector<dirpad::editor::DecodedChar> decoded = chars.decode(text, 0, text.size());
        // Fatal, because the loop below indexes `row.codes` by the decoded count.
        ASSERT_EQ(decoded.size(), row.codes.size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            EXPECT_EQ(decoded[i].pos, row.starts[i]);
            // For an invalid byte only the flag counts; its `code` is left out of the comparison
            // and U+FFFD put in its place to match the table.
            EXPECT_EQ(decoded[i].valid ? decoded[i].code : char32_t {0xFFFD}, row.codes[i])
                << "char " << i;
        }
        EXPECT_EQ(chars.encode(row.typed), row.typedBytes);
        // The foreign character comes last, so the refusal has to hold even after all the others
        // could be encoded.
        const std::u32string mixed = row.typed + row.foreign;
        EXPECT_EQ(chars.encode(mixed), std::nullopt)
            << "one foreign character refuses the whole text";
    }
}

TEST(text_chars, decoding_a_span_takes_the_character_that_straddles_its_end_whole)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const TextChars chars(CodePage::current());
    const TextStore text {std::string_view("ab\xE4\xB8\xAD"
                                           "cd")};
    // 中 takes bytes 2 to 4, so the span ends inside it. It still comes back with all three bytes,
    // and "c" at 5 is left out.
    const std::vector<dirpad::editor::DecodedChar> decoded = chars.decode(text, 1, 3);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[1].code, U'中');
    EXPECT_EQ(decoded[1].bytes, 3u);
}

TEST(text_chars, words_for_ctrl_arrows_and_double_clicks)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const TextChars chars(CodePage::current());
    const TextStore text {std::string_view("foo  bar,\r\n\xE4\xB8\xAD\xE6\x96\x87 x")};
    //                                     0    5  8 9  11          17 18
    struct Step {
        TextPos from, next, previous;
    };
    // A step right passes a word and the blanks after it: from 0 over "foo" and two blanks to 5.
    // Punctuation and a line break are stops of their own, at 8 and 9. A step left skips blanks
    // first, so 18 goes to 11. At either end of the text the position stays put.
    const std::vector<Step> steps
        = {{0, 5, 0}, {5, 8, 0}, {8, 9, 5}, {9, 11, 8}, {11, 18, 9}, {18, 19, 11}, {19, 19, 18}};
    for (const Step& s : steps) {
        EXPECT_EQ(chars.nextWord(text, s.from), s.next) << "Ctrl+Right from " << s.from;
        EXPECT_EQ(chars.previousWord(text, s.from), s.previous) << "Ctrl+Left from " << s.from;
    }
    // Unlike a step right, a double click leaves out the blanks after the word.
    EXPECT_EQ(chars.wordAt(text, 6), (TextRange {5, 8}));
    EXPECT_EQ(chars.wordAt(text, 3), (TextRange {3, 5})) << "the blanks";
    EXPECT_EQ(chars.wordAt(text, 12), (TextRange {11, 17})) << "Chinese letters are a word";
    EXPECT_EQ(chars.wordAt(text, 10), (TextRange {9, 11})) << "the line break alone";
}

TEST(text_chars, a_word_step_in_a_huge_word_stops_after_a_bounded_walk)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const TextChars chars(CodePage::current());
    // The word is 1,048,576 bytes long, so from its middle either end is 524,288 away, far beyond
    // the limits below.
    const TextStore text {std::string_view(std::string(1 << 20, 'w'))};
    const TextPos middle = text.size() / 2;
    const TextPos next = chars.nextWord(text, middle);
    const TextPos previous = chars.previousWord(text, middle);
    // The step must still move, or repeated key presses would never get through the word.
    EXPECT_GT(next, middle);
    EXPECT_LE(next - middle, 70000u);
    EXPECT_LT(previous, middle);
    EXPECT_LE(middle - previous, 70000u);
    const TextRange word = chars.wordAt(text, middle);
    // Twice the limit of one step, as the range reaches out from the middle both ways. It is cut
    // short but must still hold the middle, as the last two checks demand.
    EXPECT_LE(word.to - word.from, 140000u);
    EXPECT_LE(word.from, middle);
    EXPECT_GT(word.to, middle);
}

TEST(text_chars, a_long_big5_run_steps_back_from_its_end)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const TextChars chars(CodePage::current());
    // Trail bytes that are also lead bytes: only a walk from a sure boundary tells them apart.
    std::string run = "x";
    // The single "x" puts each character start at an odd offset. With 3000 pairs the size is 6001,
    // so the last character starts at 5999.
    for (int i = 0; i < 3000; ++i)
        run += "\xA4\xA4";
    const TextStore text {std::string_view(run)};
    EXPECT_EQ(chars.previous(text, text.size()), text.size() - 2);
    // Offset 6000 is a trail byte with the same value as the lead byte before it, so the byte
    // alone cannot tell which it is.
    EXPECT_EQ(chars.boundaryAtOrBefore(text, text.size() - 1), text.size() - 2);
    EXPECT_EQ(chars.boundaryAtOrBefore(text, 2), 1u);
}

} // namespace
