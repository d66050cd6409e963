// Another program's text made into the editor's bytes as it arrives: the same bytes however the
// text is cut into parts, the line-break rule and the NUL applied, a character the code set lacks
// refusing the whole text, and the bytes pasted into a session as they are.
#include "editor/edit_session.h"
#include "editor/pasted_text.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dirpad::editor::PastedText;

// One of these stands in the expected bytes for each input byte that is no valid UTF-8, and for
// each lone surrogate.
const std::string kFffdUtf8 = "\xEF\xBF\xBD";

// When `refused` is true, `expectEveryCut` compares neither of the other two, so rows for refused
// texts leave them empty and false.
struct Result {
    bool refused = false;
    std::string bytes;
    bool hasBreak = false;
};

// Feeds the parts, each through `append`, and takes what came out.
template <class Part, class Append> Result convert(const std::vector<Part>& parts, Append append)
{
    // The code page is asked for on every call, so the caller has to set the locale first.
    PastedText pasted(dirpad::CodePage::current());
    for (const Part& part : parts)
        append(pasted, part);
    // Only here is it certain that nothing follows: a CR at the very end is then a whole break,
    // and the bytes F0 9F 98 a character cut short, which comes out as three U+FFFD.
    pasted.finish();
    // Both flags are read before `take()`, so they don't depend on what it leaves behind.
    Result result {pasted.refused(), {}, pasted.hasBreak()};
    const dirpad::editor::TextSnapshot bytes = pasted.take();
    result.bytes = bytes.bytes();
    EXPECT_EQ(bytes.size(), result.bytes.size());
    return result;
}

// The text in one part, cut in two at every place, and cut into single units.
template <class Text> std::vector<std::vector<Text>> cuts(const Text& text)
{
    // A text of n units gives n + 1 lists: for "abc" these are {abc}, {a, bc}, {ab, c} and {a, b,
    // c}.
    std::vector<std::vector<Text>> all {{text}};
    // Starting at 1 keeps both halves non-empty. The cuts also fall inside characters, between CR
    // and LF and between two surrogates.
    for (std::size_t at = 1; at < text.size(); ++at)
        all.push_back({text.substr(0, at), text.substr(at)});
    std::vector<Text> units;
    // A cut in two splits a character only once. Here a four-byte character arrives in four parts,
    // so what is half read has to last over several calls.
    for (std::size_t at = 0; at < text.size(); ++at)
        units.push_back(text.substr(at, 1));
    all.push_back(units);
    return all;
}

// Runs one row through all its cuts against a single expected result, since where the parts end
// must not show in the bytes.
template <class Text, class Append>
void expectEveryCut(const Text& text, const Result& expected, Append append)
{
    for (const auto& parts : cuts(text)) {
        SCOPED_TRACE(parts.size());
        const Result result = convert(parts, append);
        EXPECT_EQ(result.refused, expected.refused);
        if (!expected.refused) {
            EXPECT_EQ(result.bytes, expected.bytes);
            EXPECT_EQ(result.hasBreak, expected.hasBreak);
        }
    }
}

// `utf8` is a std::string because a row may hold a NUL; such a row gives its length, or the text
// would end at the NUL.
struct Utf8Row {
    const char* name;
    const char* locale;
    std::string utf8;
    Result expected;
};

TEST(pasted_text, utf8_into_the_code_set_however_it_is_cut)
{
    // In the second row LF then CR is two breaks, while CR LF is one. In the NUL row the LF comes
    // after the NUL, so `hasBreak` stays false. A bad byte is refused under Big5 because it turns
    // into U+FFFD, which that code set lacks.
    const Utf8Row rows[] = {
        {"ASCII", "C.UTF-8", "abc", {false, "abc", false}},
        {"LF, CR and CR LF become CR LF", "C.UTF-8", "a\nb\rc\r\nd\n\re",
            {false, "a\r\nb\r\nc\r\nd\r\n\r\ne", true}},
        {"a break at the end", "C.UTF-8", "a\r", {false, "a\r\n", true}},
        {"cut at the NUL", "C.UTF-8", std::string("ab\0c\nd", 6), {false, "ab", false}},
        {"UTF-8 stays", "C.UTF-8", "x\xE4\xB8\xAD\xF0\x9F\x98\x80y",
            {false, "x\xE4\xB8\xAD\xF0\x9F\x98\x80y", false}},
        {"invalid UTF-8 is U+FFFD a byte", "C.UTF-8", "a\xFF\xE4\xB8z\xC0\xAF",
            {false, "a" + kFffdUtf8 + kFffdUtf8 + kFffdUtf8 + "z" + kFffdUtf8 + kFffdUtf8, false}},
        {"cut off at the end", "C.UTF-8", "a\xF0\x9F\x98",
            {false, "a" + kFffdUtf8 + kFffdUtf8 + kFffdUtf8, false}},
        {"Big5", "zh_TW.BIG5", "\xE4\xB8\xAD\xE6\x96\x87\r\n\xE5\x8A\x9F",
            {false, "\xA4\xA4\xA4\xE5\r\n\xA5\x5C", true}},
        {"Big5 lacks it", "zh_TW.BIG5", "a\xC3\xA9", {true, "", false}},
        {"Big5 lacks a character beyond the plane", "zh_TW.BIG5", "\xF0\x9F\x98\x80",
            {true, "", false}},
        {"Big5 lacks U+FFFD", "zh_TW.BIG5", "a\xFF", {true, "", false}},
        {"refused after the NUL too", "zh_TW.BIG5", std::string("a\0\xC3\xA9", 4),
            {true, "", false}},
    };
    for (const Utf8Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Has to be in place before `expectEveryCut`, as `convert` takes the code page from the
        // current locale for every cut.
        const dirpad::testing::LocaleScope locale(row.locale);
        if (!locale.ok())
            continue; // a locale this system lacks (under Wine, every code page but its own)
        expectEveryCut(row.utf8, row.expected,
            [](PastedText& pasted, const std::string& part) { pasted.appendUtf8(part); });
    }
}

struct Utf16Row {
    const char* name;
    const char* locale;
    std::u16string utf16;
    Result expected;
};

TEST(pasted_text, utf16_with_surrogates_however_it_is_cut)
{
    const Utf16Row rows[] = {
        {"a pair", "C.UTF-8", u"a\U0001F600b",
            {false,
                "a\xF0\x9F\x98\x80"
                "b",
                false}},
        {"lone surrogates are U+FFFD", "C.UTF-8",
            u"a\xD800"
            "b\xDC00\xD83D",
            {false, "a" + kFffdUtf8 + "b" + kFffdUtf8 + kFffdUtf8, false}},
        {"breaks and NUL", "C.UTF-8", std::u16string(u"a\r\nb\n\0c", 7),
            {false, "a\r\nb\r\n", true}},
        {"Big5", "zh_TW.BIG5", u"\u4e2d\u6587\n", {false, "\xA4\xA4\xA4\xE5\r\n", true}},
        {"Big5 lacks a pair", "zh_TW.BIG5", u"\u4e2d\U0001F600", {true, "", false}},
        {"Big5 lacks a lone surrogate", "zh_TW.BIG5", u"\u4e2d\xD800", {true, "", false}},
    };
    for (const Utf16Row& row : rows) {
        SCOPED_TRACE(row.name);
        const dirpad::testing::LocaleScope locale(row.locale);
        if (!locale.ok())
            continue;
        // The cuts are counted in 16-bit units here, so one of them parts D83D from DE00 and the
        // pair has to be joined across two calls.
        expectEveryCut(row.utf16, row.expected,
            [](PastedText& pasted, const std::u16string& part) { pasted.appendUtf16(part); });
    }
}

// In Latin-1 a byte's value is its code point: E9 is U+00E9, which takes the two bytes C3 A9 in
// UTF-8. One part is enough, as no cut can fall inside a one-byte character.
TEST(pasted_text, latin1_into_utf8)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const Result result = convert(std::vector<std::string> {"caf\xE9\n"},
        [](PastedText& pasted, const std::string& part) { pasted.appendLatin1(part); });
    EXPECT_EQ(result.bytes, "caf\xC3\xA9\r\n");
}

// A text larger than a buffer lies in several and is pasted as it lies, a character across two
// of them included.
TEST(pasted_text, a_large_text_is_pasted_whole)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    // Four lines of a third of a buffer each come to more than one buffer.
    std::string line(PastedText::kBufferSize / 3, 'a');
    line += "\xE4\xB8\xAD\n"; // U+4E2D
    PastedText pasted(dirpad::CodePage::current());
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        pasted.appendUtf8(line);
        // U+4E2D shrinks from three bytes to two and LF grows to CR LF, so each line is a third of
        // a buffer and four bytes both before and after.
        expected += std::string(PastedText::kBufferSize / 3, 'a') + "\xA4\xA4\r\n";
    }
    pasted.finish();
    ASSERT_EQ(pasted.size(), expected.size());

    // The session needs metrics to be built, but the checks below look at text and lines only, so
    // these widths don't matter to them. Declared before the session, the object also outlives it.
    struct Metrics : dirpad::editor::TextMetrics {
        [[nodiscard]] double advance(char32_t /*code*/) override { return 10; }
        [[nodiscard]] double tabWidth() const override { return 80; }
        [[nodiscard]] double linePitch() const override { return 16; }
        [[nodiscard]] double markWidth() const override { return 15; }
    } metrics;
    dirpad::editor::EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText("[]");
    (void)session.select(1, 1);
    // The empty selection at 1 lies between the brackets, so the result shows that the paste went
    // in there and replaced nothing on either side.
    const dirpad::editor::EditResult result = session.pasteText(pasted);
    EXPECT_EQ(result.feedback, dirpad::editor::Feedback::None);
    EXPECT_EQ(session.text(), "[" + expected + "]");
    // Four breaks make five lines; the last holds just the closing bracket.
    EXPECT_EQ(session.lineCount(), 5U);
}

} // namespace
