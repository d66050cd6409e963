/*
 * Checks how file bytes become editor text: a lone CR, a lone LF and a CR LF pair each turn into
 * one CR LF, and the text ends at the first NUL. A table row goes through the string overload, the
 * walk by characters and the buffer overload, and then through the incremental check where the
 * code page lets single bytes be scanned. The random test swaps the tables for a small reference
 * function and feeds each result back in, which must change nothing. The locale has to be in force
 * before the current code page is read.
 */
#include "editor/line_breaks.h"
#include "editor/loaded_text.h"
#include "editor/text_format.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using dirpad::CodePage;

struct Row {
    const char* name;
    // Strings rather than char pointers, so that a row can hold a NUL: "ab\ncd\0ef\n"s keeps its
    // nine bytes, while a plain literal would end at the fifth.
    std::string in;
    std::string out;
};

// The rule walked one character at a time, as the load does it for code pages where a CR or LF
// byte may be part of a character.
std::string walkedByCharacters(const std::string& in, const CodePage& page)
{
    dirpad::platform::FileBytes buffer {dirpad::platform::allocateBytes(in.size()), in.size()};
    std::copy(in.begin(), in.end(), buffer.data.get());
    return std::string(
        dirpad::editor::loadedTextByCharacters(std::move(buffer), page).bytes.view());
}

// The check that lets a copy of the editor's own skip the rule agrees with the rule, however the
// bytes are split into runs.
void expectRuleCheckAgrees(const std::string& in, bool unchanged)
{
    // The cuts at 0 and at in.size() make one of the two runs empty. For "a\r\nb" the cut at 2
    // parts the CR from its LF, so the check has to remember the CR from one feed to the next to
    // call the text unchanged.
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        dirpad::editor::RuleCheck check;
        check.feed(std::string_view(in).substr(0, cut));
        check.feed(std::string_view(in).substr(cut));
        ASSERT_EQ(check.unchanged(), unchanged) << "split at " << cut;
        // Text that the rule leaves alone has no lone CR, so looking for an LF finds its breaks.
        // For other text hasBreak() is not compared.
        if (unchanged) {
            ASSERT_EQ(check.hasBreak(), in.find('\n') != std::string::npos);
        }
    }
}

void checkRows(const std::vector<Row>& rows, const CodePage& page)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::editor::textFromFileBytes(row.in, page), row.out);
        EXPECT_EQ(walkedByCharacters(row.in, page), row.out);
        dirpad::platform::FileBytes buffer {
            dirpad::platform::allocateBytes(row.in.size()), row.in.size()};
        std::copy(row.in.begin(), row.in.end(), buffer.data.get());
        EXPECT_EQ(dirpad::editor::textFromFileBytes(std::move(buffer), page).view(), row.out);
        // Whether the check should report a change follows from the row itself: "a\r\nb" equals
        // its output and expects true, "a\nb" does not and expects false. feed() is given bytes
        // without a code page, so pages where a CR or LF byte may be part of a character are left
        // out.
        if (dirpad::editor::lineBreakBytesAreWholeCharacters(page))
            expectRuleCheckAgrees(row.in, row.in == row.out);
    }
}

TEST(text_format, line_break_rule_in_utf8)
{
    const dirpad::testing::LocaleScope locale("C.UTF-8");
    using namespace std::string_literals;
    checkRows(
        {
            {"empty", "", ""},
            {"lone LF", "a\nb", "a\r\nb"},
            {"lone CR", "a\rb", "a\r\nb"},
            {"CR LF stays one", "a\r\nb", "a\r\nb"},
            {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
            {"CR CR LF is two breaks", "a\r\r\nb", "a\r\n\r\nb"},
            {"lone CR at the very end", "a\r", "a\r\n"},
            {"final CR LF kept", "a\r\n", "a\r\n"},
            {"no final break added", "abc", "abc"},
            {"only breaks", "\n\r\n\r", "\r\n\r\n\r\n"},
            {"invalid UTF-8 kept", "\xff\xfe\x80\n\xc3", "\xff\xfe\x80\r\n\xc3"},
            {"control bytes kept", "\x01\x1b\x7f\t", "\x01\x1b\x7f\t"},
            {"NUL at start", "\0abc"s, ""},
            {"NUL in the middle", "ab\ncd\0ef\n"s, "ab\r\ncd"},
            {"NUL at the end", "ab\r\0"s, "ab\r\n"},
            {"long line crosses the scan blocks",
                std::string(100, 'x') + "\n" + std::string(37, 'y'),
                std::string(100, 'x') + "\r\n" + std::string(37, 'y')},
        },
        CodePage::current());
}

TEST(text_format, big5_trail_bytes_are_not_breaks)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const CodePage page = CodePage::current();
    // Under a single-byte page both rows would give the same output, so without this check the
    // test could pass without meeting a trail byte.
    ASSERT_TRUE(page.isMultiByte());
    // 0xA5 0x5C is one Big5 character whose trail byte is the backslash's code.
    checkRows(
        {
            {"trail byte 0x5C", "\xa5\x5c\n\xa5\x5c", "\xa5\x5c\r\n\xa5\x5c"},
            {"lead byte before a break", "\xa5\n", "\xa5\r\n"},
        },
        page);
}

TEST(text_format, scanning_is_used_only_where_breaks_are_whole_characters)
{
    const dirpad::testing::LocaleScope locale("C.UTF-8");
    EXPECT_TRUE(dirpad::editor::lineBreakBytesAreWholeCharacters(CodePage::current()));
    EXPECT_TRUE(dirpad::editor::lineBreakBytesAreWholeCharacters(CodePage {}));
}

// What the rule must give, written the simplest way.
std::string reference(const std::string& in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The pair is looked for before the single bytes and uses up both of them. For "\r\r\nb"
        // the first CR is followed by another CR and becomes a break of its own, then the pair
        // becomes the second. A CR as the last byte fails the bounds test and falls to the next
        // branch.
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
            out += "\r\n";
            ++i;
        } else if (in[i] == '\r' || in[i] == '\n') {
            out += "\r\n";
        } else {
            out += in[i];
        }
    }
    return out;
}

TEST(text_format, random_bytes_follow_the_rule_and_it_is_idempotent)
{
    const dirpad::testing::LocaleScope locale("C.UTF-8");
    const CodePage page = CodePage::current();
    std::mt19937 random(20261215);
    // Bytes weighted towards CR and LF so that every kind of break sequence turns up.
    std::uniform_int_distribution<int> pick(0, 9);
    // Starts at 1 because a NUL would cut the text, which reference() does not do.
    std::uniform_int_distribution<int> anyByte(1, 255);
    for (int round = 0; round < 500; ++round) {
        std::string in(static_cast<std::size_t>(random() % 200), 'x');
        for (char& c : in) {
            const int p = pick(random);
            c = p < 2 ? '\r' : p < 4 ? '\n' : static_cast<char>(anyByte(random));
        }
        SCOPED_TRACE(round);
        const std::string once = dirpad::editor::textFromFileBytes(in, page);
        ASSERT_EQ(once, reference(in));
        // A file that holds only CR LF breaks comes back byte for byte.
        ASSERT_EQ(dirpad::editor::textFromFileBytes(once, page), once);
        // An ASSERT inside a helper returns from the helper only; this wrapper ends the test as
        // well, so a failure does not repeat through the remaining rounds.
        ASSERT_NO_FATAL_FAILURE(expectRuleCheckAgrees(in, once == in));
        ASSERT_NO_FATAL_FAILURE(expectRuleCheckAgrees(once, true));
    }
}

TEST(text_format, cut_at_nul)
{
    using namespace std::string_literals;
    EXPECT_EQ(dirpad::editor::cutAtNul("abc"), "abc");
    EXPECT_EQ(dirpad::editor::cutAtNul("a\0b"s), "a");
    EXPECT_EQ(dirpad::editor::cutAtNul(""), "");
}

} // namespace
