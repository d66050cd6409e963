// The layout of lines without a window: a long line's x, hit test and visible characters, found
// through its block sums, equal a plain walk from the line's start, before and after edits.
#include "editor/edit_session.h"
#include "support/locale_scope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using dirpad::editor::EditSession;
using dirpad::editor::Extend;
using dirpad::editor::LineSpan;
using dirpad::editor::TextPos;

// Advances that differ by character, as a proportional font's do, in the quarter pixels that
// fonts measure in.
class ProportionalMetrics : public dirpad::editor::TextMetrics {
public:
    [[nodiscard]] double advance(char32_t code) override
    {
        if (code >= 0x2E80)
            return 11.5;
        return 3 + static_cast<double>(code % 7) * 1.25;
    }
    [[nodiscard]] double tabWidth() const override { return 48; }
    [[nodiscard]] double linePitch() const override { return 14; }
    [[nodiscard]] double markWidth() const override { return 17; }
};

// The x of every boundary of a UTF-8 line, walked from its start.
std::vector<std::pair<TextPos, double>> walked(const std::string& line, ProportionalMetrics& m)
{
    std::vector<std::pair<TextPos, double>> out;
    double x = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        out.emplace_back(i, x);
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead == '\t') {
            x = (std::floor(x / m.tabWidth()) + 1) * m.tabWidth();
            ++i;
        } else if (lead < 0x80) {
            x += lead < 0x20 ? m.markWidth() : m.advance(lead);
            ++i;
        } else {
            // The test's text holds three-byte characters only: U+4E2D.
            x += m.advance(0x4E2D);
            i += 3;
        }
    }
    out.emplace_back(line.size(), x);
    return out;
}

// A line of about `bytes` bytes: words, tabs, a control character and Chinese.
std::string longLine(std::size_t bytes)
{
    const std::string piece = "yMiW.\tab\x01 \xe4\xb8\xad, then more words ";
    std::string line;
    while (line.size() < bytes)
        line += piece;
    return line;
}

void expectWalked(const EditSession& session, ProportionalMetrics& metrics, const char* when)
{
    SCOPED_TRACE(when);
    const std::string line = session.text(0, session.layout().span(0).end);
    const auto expected = walked(line, metrics);
    const dirpad::editor::MemoLayout layout = session.layout();
    const LineSpan span = layout.span(0);
    ASSERT_TRUE(span.isLong());
    // From the far end back, so that the blocks are measured in one go and then used.
    for (std::size_t k = expected.size(); k-- > 0;) {
        if (k % 4999 != 0 && k + 1 != expected.size() && k > 40)
            continue;
        const auto [pos, x] = expected[k];
        ASSERT_EQ(layout.xOf(span, pos), x) << "at " << pos;
        ASSERT_EQ(layout.positionAt(span, x), pos) << "at " << x;
    }
    const double middle = expected[expected.size() / 2].second;
    const dirpad::editor::VisibleChars seen = layout.visible(span, middle, middle + 300);
    ASSERT_FALSE(seen.chars.empty());
    EXPECT_EQ(seen.chars.front().x, middle);
}

TEST(MemoLayoutLongLine, BlockSumsEqualAWalkFromTheStartThroughEdits)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    ProportionalMetrics metrics;
    EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText(longLine(100 * 1024) + "\r\nnext");
    expectWalked(session, metrics, "loaded");

    (void)session.moveTo(70000, Extend::No);
    (void)session.type(U"\u4e2d\tW");
    expectWalked(session, metrics, "typed in the middle");
    (void)session.backspace();
    (void)session.backspace();
    expectWalked(session, metrics, "two characters taken back");
    (void)session.select(10, 20000);
    (void)session.paste("\t\t");
    expectWalked(session, metrics, "most of the line replaced by two tabs");
    (void)session.move(dirpad::editor::Move::LineEnd, Extend::No);
    (void)session.type(U"yMiW.");
    expectWalked(session, metrics, "typed at the end");
    (void)session.undo();
    expectWalked(session, metrics, "undone");
}

// A stretch long enough to be measured in two halves at once: whatever stands where (a tab, a
// character beyond ASCII, in either half or on the edge between them), the sums are those of a
// walk from the start.
TEST(MemoLayoutLongLine, AStretchMeasuredInHalvesEqualsAWalk)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    const std::size_t size = 5u << 20;
    std::string plain;
    while (plain.size() < size)
        plain += "the quick brown fox jumps over the lazy dog. ";
    plain.resize(size);
    struct Row {
        const char* name;
        std::size_t at; // where `insert` replaces bytes of the plain line
        std::string insert;
    };
    const Row rows[] = {
        {"ASCII alone", 0, ""},
        {"a tab in the second half", size * 3 / 4, "\t"},
        {"a character beyond ASCII in the second half", size * 3 / 4, "\xe4\xb8\xad"},
        {"a character across a block edge in the first half shifts its blocks", size / 8 - 1,
            "\xe4\xb8\xad"},
        {"a tab on the edge of the halves", size / 2, "\t\t"},
        {"a control character in the last block", size - 5, "\x01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string line = plain;
        line.replace(row.at, row.insert.size(), row.insert);
        ProportionalMetrics metrics;
        EditSession session(dirpad::CodePage::current(), metrics);
        (void)session.replaceText(line + "\r\nnext");
        expectWalked(session, metrics, "loaded");
    }
}

} // namespace
