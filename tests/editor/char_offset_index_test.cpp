// The screen readers' character offsets against a count made from the whole decoded text.
#include "editor/char_offset_index.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>

namespace {

using dirpad::editor::CharOffsetIndex;
using dirpad::editor::TextPos;

class CharOffsetIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_locale.ok())
            GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // Offsets of every character boundary, counted over the whole text.
    std::vector<std::pair<TextPos, std::uint64_t>> model(
        const dirpad::editor::TextStore& text) const
    {
        // Each boundary is stored before its character's units are added, so it carries the count
        // of what precedes it. The last entry is the end of the text with the whole count, which
        // the tests read through back().
        std::vector<std::pair<TextPos, std::uint64_t>> out;
        std::uint64_t units = 0;
        for (const dirpad::editor::DecodedChar& c : m_chars.decode(text, 0, text.size())) {
            out.emplace_back(c.pos, units);
            units += CharOffsetIndex::unitsOf(c);
        }
        out.emplace_back(text.size(), units);
        return out;
    }

    // Must stay above m_chars: members are built in the order of their declaration, and
    // CodePage::current() has to see this locale.
    dirpad::testing::LocaleScope m_locale {"C.UTF-8"};
    dirpad::editor::TextChars m_chars {dirpad::CodePage::current()};
};

// Three blocks of mixed characters, some of them across the blocks' edges.
std::string mixedText()
{
    std::string text;
    const std::string parts[]
        = {"a", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\r\n", "\xff"};
    // The index mixes the order of the parts (0, 1, 2, 4, 5, 0, 2, 3 and so on), so the blocks do
    // not repeat one short pattern. The last part, an invalid byte in UTF-8, counts as a character
    // too.
    for (std::size_t i = 0; text.size() < 3 * CharOffsetIndex::kBlockSize; ++i)
        text += parts[(i * 7 + i / 3) % 6];
    return text;
}

TEST_F(CharOffsetIndexTest, offsets_and_positions_match_a_count_of_the_whole_text)
{
    const dirpad::editor::TextStore text(mixedText());
    CharOffsetIndex index;
    const auto expected = model(text);
    // One index serves all lookups, so later ones also run on what earlier ones left in it. The
    // stride keeps the test short.
    for (std::size_t i = 0; i < expected.size(); i += 997) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(index.offsetOf(text, m_chars, expected[i].first), expected[i].second);
        EXPECT_EQ(index.positionOf(text, m_chars, expected[i].second), expected[i].first);
    }
    EXPECT_EQ(index.offsetOf(text, m_chars, text.size()), expected.back().second);
    // An offset beyond the last character gives the end of the text.
    EXPECT_EQ(index.positionOf(text, m_chars, expected.back().second + 5), text.size());
}

TEST_F(CharOffsetIndexTest, an_edit_is_seen_after_invalidation)
{
    dirpad::editor::TextStore text(mixedText());
    // The lookup of the end that follows comes before the edit on purpose: it gives the index
    // counts of the old text, which the invalidation must then discard.
    CharOffsetIndex index;
    (void)index.offsetOf(text, m_chars, text.size());
    const TextPos at = CharOffsetIndex::kBlockSize + 17;
    // The insertion has to fall between two characters. Inside one, the bytes before pos would
    // decode differently, and invalidating from pos on would not cover them.
    const TextPos pos = m_chars.boundaryAtOrBefore(text, at);
    text.insert(pos, "\xf0\x9f\x98\x80xyz");
    index.invalidateFrom(pos);
    const auto expected = model(text);
    EXPECT_EQ(index.offsetOf(text, m_chars, text.size()), expected.back().second);
    for (std::size_t i = 0; i < expected.size(); i += 1009)
        EXPECT_EQ(index.offsetOf(text, m_chars, expected[i].first), expected[i].second);
}

} // namespace
