// The text that other programs get from a copy: UTF-8 from the locale's code set with CR LF as
// LF, or UTF-16 with CR LF kept, U+FFFD for a byte that starts no character, whatever pieces the
// copy lies in.
#include "editor/plain_text.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dirpad::editor::TextStore;

struct Row {
    const char* name;
    const char* locale;
    std::vector<std::string> runs; // the pieces the copied text lies in
    std::string text;
    std::u16string utf16; // as Windows takes it: CR LF kept
};

const std::string kFffd = "\xEF\xBF\xBD";

// A store whose text is the runs, each a piece of its own.
TextStore storeOf(const std::vector<std::string>& runs)
{
    TextStore store {std::string_view(runs[0])};
    // Inserted back to front, so that neighbouring runs are not neighbours in the added bytes
    // and stay pieces of their own.
    std::size_t end = store.size();
    for (std::size_t i = 1; i < runs.size(); ++i)
        end += runs[i].size();
    for (std::size_t i = runs.size() - 1; i >= 1; --i) {
        end -= runs[i].size();
        store.insert(end, runs[i]);
    }
    return store;
}

TEST(plain_text, decodes_to_utf8_across_pieces)
{
    const std::string longAscii(70, 'a');
    const std::u16string longAscii16(70, u'a');
    const Row rows[] = {
        {"breaks", "C.UTF-8", {"ab\r\ncd"}, "ab\ncd", u"ab\r\ncd"},
        {"CR LF across two pieces", "C.UTF-8", {"ab\r", "\ncd"}, "ab\ncd", u"ab\r\ncd"},
        {"a lone CR stays", "C.UTF-8", {"a\rb"}, "a\rb", u"a\rb"},
        {"a character across pieces", "C.UTF-8", {"x\xE4\xB8", "\xAD", "y"}, "x\xE4\xB8\xADy",
            u"x\u4E2Dy"},
        {"a four-byte character", "C.UTF-8", {"\xF0\x9F\x98\x80"}, "\xF0\x9F\x98\x80",
            u"\U0001F600"},
        {"an invalid byte", "C.UTF-8", {"a\xFF", "b"}, "a" + kFffd + "b", u"a\uFFFDb"},
        {"a character cut short at the end", "C.UTF-8", {"a\xE4\xB8"}, "a" + kFffd + kFffd,
            u"a\uFFFD\uFFFD"},
        {"overlong and surrogate forms", "C.UTF-8", {"\xC0\xAF\xED\xA0\x80"},
            kFffd + kFffd + kFffd + kFffd + kFffd, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"long ASCII with a break and a character", "C.UTF-8",
            {longAscii + "\r\n" + longAscii, "\xC3\xA9" + longAscii},
            longAscii + "\n" + longAscii + "\xC3\xA9" + longAscii,
            longAscii16 + u"\r\n" + longAscii16 + u"\u00E9" + longAscii16},
        {"Big5 across pieces", "zh_TW.BIG5", {"\xA4", "\xA4"}, "\xE4\xB8\xAD", u"\u4E2D"},
        {"Big5 backslash trail byte", "zh_TW.BIG5", {"a\xA5\x5C\r\n"}, "a\xE5\x8A\x9F\n",
            u"a\u529F\r\n"},
        {"Big5 lone lead byte", "zh_TW.BIG5", {"a\xA4"}, "a" + kFffd, u"a\uFFFD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const dirpad::testing::LocaleScope locale(row.locale);
        if (!locale.ok())
            continue; // a locale this system lacks (under Wine, every code page but its own)
        const dirpad::CodePage page = dirpad::CodePage::current();
        const TextStore store = storeOf(row.runs);
        ASSERT_EQ(store.pieceCount(), row.runs.size());
        const dirpad::editor::TextSnapshot copied = store.snapshot(0, store.size());
        const std::uint64_t size = dirpad::editor::plainTextSize(copied, page);
        ASSERT_EQ(size, row.text.size());
        std::string text(size, '\0');
        dirpad::editor::writePlainText(copied, page, text);
        EXPECT_EQ(text, row.text);
        const std::uint64_t units = dirpad::editor::plainTextUtf16Size(copied, page);
        ASSERT_EQ(units, row.utf16.size());
        std::u16string utf16(units, u'\0');
        dirpad::editor::writePlainTextUtf16(copied, page, utf16);
        EXPECT_EQ(utf16, row.utf16);
    }
}

} // namespace
