/*
 * Holds the text store and its line index against plain models: a std::string edited in step with
 * the store, and line starts counted from that string. A history of model copies gives the
 * expected text while undo walks back to the loaded text and redo walks forward again. Smaller
 * tests pin down what a string model cannot show: how many pieces an edit leaves, which insertions
 * join into one undo step, the ranges that undo and redo return, and the step limit. The last two
 * tests cover snapshots, which must keep their bytes after their store has changed or gone, also
 * when another thread reads them.
 */
#include "editor/text_store.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using dirpad::editor::LineIndex;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;
using dirpad::editor::TextSnapshot;
using dirpad::editor::TextStore;
using dirpad::editor::UndoGroup;

// Only an LF starts a new line. "a\r\nb" gives 0 and 3, and a text that ends in LF gets a last,
// empty line whose start equals text.size().
std::vector<TextPos> lineStartsOf(const std::string& text)
{
    std::vector<TextPos> starts {0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

// Every question the view asks of the store, answered by the store and by the plain model: for
// every line when `stride` is 1, else for every stride-th line and the last.
void expectSameAs(const TextStore& store, const std::string& model, std::size_t stride = 1)
{
    ASSERT_EQ(store.size(), model.size());
    ASSERT_EQ(store.bytes(), model);
    ASSERT_TRUE(store.equals(model));
    const std::vector<TextPos> starts = lineStartsOf(model);
    ASSERT_EQ(store.lineCount(), starts.size());
    std::uint64_t longest = 0;
    // Steps by `stride` while that stays inside, then lands once on the last line; from there the
    // next step leaves the loop. Ten lines with a stride of 4 are visited as 0, 4, 8, 9.
    for (std::size_t line = 0; line < starts.size();
         line = (line + stride < starts.size() || line + 1 == starts.size()) ? line + stride
                                                                             : starts.size() - 1) {
        ASSERT_EQ(store.lineStart(line), starts[line]) << "line " << line;
        // A line ends before its break. In "a\r\nb" the next start is 3, so `end` is first 2, the
        // LF, and then 1, since a CR stands before it. The test against the line's start matters
        // when the text begins with an LF: `end` is 0 there and no byte precedes it.
        TextPos end = line + 1 < starts.size() ? starts[line + 1] - 1 : model.size();
        if (line + 1 < starts.size() && end > starts[line] && model[end - 1] == '\r')
            --end;
        ASSERT_EQ(store.lineEnd(line), end) << "line " << line;
        longest = std::max<std::uint64_t>(longest, end - starts[line]);
    }
    // The store's value is checked as an upper bound, because it may stay high after an edit
    // shortens a line. With a larger stride `longest` would cover only the lines visited.
    if (stride == 1) {
        EXPECT_GE(store.longestLine(), longest);
    }
    std::string joined;
    for (std::string_view piece : store.pieces())
        joined.append(piece);
    EXPECT_EQ(joined, model);
}

void expectLineOfEveryPosition(const TextStore& store, const std::string& model)
{
    std::uint64_t line = 0;
    for (TextPos pos = 0; pos <= model.size(); ++pos) {
        ASSERT_EQ(store.lineOf(pos), line) << "position " << pos;
        if (pos < model.size()) {
            ASSERT_EQ(store.byteAt(pos), model[pos]);
            // The chunk has to begin at `pos` itself, not at the start of the piece that holds it.
            ASSERT_EQ(store.chunkAt(pos).front(), model[pos]);
            if (model[pos] == '\n')
                ++line;
        }
    }
}

// A text of CR LF lines of many lengths, with UTF-8 and Big5-like multi-byte characters, long
// enough to span several blocks of the line index.
std::string sampleText(std::mt19937& random, std::size_t size)
{
    const std::vector<std::string> parts
        = {"a", "word ", "\xE4\xB8\xAD\xE6\x96\x87", "\xA5\x5C", "\r\n", "\r\n\r\n", "\t", "xyz"};
    std::string text;
    // Whole parts are appended, so the result can be up to five bytes longer than `size`, and a
    // size of 0 gives an empty text. The breaks here are full CR LF pairs; lone CRs and LFs arise
    // later, when a random edit cuts a pair.
    while (text.size() < size)
        text += parts[random() % parts.size()];
    return text;
}

TEST(text_store, matches_a_string_model_through_random_edits_and_their_undoing)
{
    std::mt19937 random(20261216);
    std::string model = sampleText(random, 12000);
    TextStore store {std::string_view(model)};
    expectSameAs(store, model);
    expectLineOfEveryPosition(store, model);

    std::vector<std::string> history {model};
    for (int step = 0; step < 300; ++step) {
        // The added 1 lets an edit start behind the last byte, which makes it an append.
        const TextPos from = random() % (model.size() + 1);
        // The factor makes every third step a pure insertion, and the others remove up to 39 or 78
        // bytes. Near the end of the text the range is cut at model.size().
        const TextPos to = std::min<TextPos>(model.size(), from + random() % 40 * (step % 3));
        // Positions fall anywhere: between CR and LF and inside multi-byte characters too, and
        // some inserts are long enough to cross a block of the added bytes' index.
        const std::string bytes
            = step % 25 == 0 ? sampleText(random, 4500) : sampleText(random, random() % 12);
        if (from == to && bytes.empty())
            continue; // not an edit: nothing to undo
        store.replace(from, to, bytes);
        model.replace(from, to - from, bytes);
        // One entry for each edit, so history[i] is the text after i undo steps' worth of edits
        // and history[0] the loaded one. The loops below rely on this match between entries and
        // steps.
        history.push_back(model);
        // Comparing every line after each edit would be slow, so most steps look at every 97th
        // line; the steps with a long insertion look at all of them.
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, model, step % 25 == 0 ? 1 : 97))
            << "step " << step;
    }
    expectLineOfEveryPosition(store, model);

    for (std::size_t i = history.size() - 1; i > 0; --i) {
        ASSERT_TRUE(store.undo().has_value());
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, history[i - 1], i % 25 == 0 ? 1 : 97))
            << "undo to " << i - 1;
    }
    // The loop has taken back one step per edit. Anything left here would mean that an edit was
    // recorded as more than one step.
    EXPECT_FALSE(store.canUndo());
    for (std::size_t i = 1; i < history.size(); ++i) {
        ASSERT_TRUE(store.redo().has_value());
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, history[i], i % 25 == 0 ? 1 : 97))
            << "redo to " << i;
    }
    EXPECT_FALSE(store.canRedo());
}

TEST(text_store, a_loaded_text_is_one_piece_with_its_exact_longest_line)
{
    const std::string text = "ab\r\n" + std::string(5000, 'x') + "\r\n\r\nend";
    TextStore store {std::string_view(text)};
    EXPECT_EQ(store.pieceCount(), 1u);
    // The 5000 leaves out the CR LF behind the run of x. The four lines are "ab", the long one, an
    // empty one and "end".
    EXPECT_EQ(store.longestLine(), 5000u);
    EXPECT_EQ(store.lineCount(), 4u);
    expectSameAs(store, text);
}

TEST(text_store, typing_joins_one_piece_and_one_undo_step)
{
    TextStore store {std::string_view("one\r\ntwo")};
    store.insert(3, "X"); // an edit of its own first
    for (char c : std::string("abc"))
        store.insert(store.lineEnd(1), std::string_view(&c, 1), UndoGroup::Join);
    EXPECT_EQ(store.bytes(), "oneX\r\ntwoabc");
    EXPECT_EQ(store.pieceCount(), 4u) << "one, X, \\r\\ntwo, abc";
    // The range returned covers the bytes that were put back. Undoing "abc" puts nothing back, so
    // it is empty and lies at 9, where the typing began; redoing the X below gives 3 to 4, the
    // byte that came in.
    EXPECT_EQ(store.undo(), (TextRange {9, 9}));
    EXPECT_EQ(store.bytes(), "oneX\r\ntwo");
    EXPECT_EQ(store.undo(), (TextRange {3, 3}));
    EXPECT_EQ(store.bytes(), "one\r\ntwo");
    EXPECT_EQ(store.redo(), (TextRange {3, 4}));
    EXPECT_EQ(store.bytes(), "oneX\r\ntwo");
}

TEST(text_store, replacing_a_selection_by_typing_undoes_in_one_step)
{
    TextStore store {std::string_view("hello world")};
    // The replacement opens the step and the two insertions follow right behind its "j", at 1 and
    // at 2, so they join it. One undo therefore brings back all of "hello", the range 0 to 5.
    store.replace(0, 5, "j", UndoGroup::Join);
    store.insert(1, "o", UndoGroup::Join);
    store.insert(2, "y", UndoGroup::Join);
    EXPECT_EQ(store.bytes(), "joy world");
    EXPECT_EQ(store.undo(), (TextRange {0, 5}));
    EXPECT_EQ(store.bytes(), "hello world");
}

TEST(text_store, typing_after_the_group_ended_is_a_step_of_its_own)
{
    TextStore store {std::string_view("ab")};
    store.insert(2, "c", UndoGroup::Join);
    // Without this call "d", typed right behind "c" with Join, would belong to the same step, and
    // the undo would give "ab".
    store.endUndoGroup();
    store.insert(3, "d", UndoGroup::Join);
    EXPECT_EQ(store.undo(), (TextRange {3, 3}));
    EXPECT_EQ(store.bytes(), "abc");
}

TEST(text_store, an_edit_after_an_undo_drops_the_redo)
{
    TextStore store {std::string_view("abc")};
    store.erase(0, 1);
    store.undo();
    EXPECT_TRUE(store.canRedo());
    store.insert(3, "d");
    EXPECT_FALSE(store.canRedo());
    EXPECT_EQ(store.bytes(), "abcd");
}

TEST(text_store, keeps_the_last_ten_thousand_steps)
{
    TextStore store;
    // The insertions lie side by side, but without UndoGroup::Join each one is a step of its own.
    // Five more than the limit push out the five oldest steps, while their text stays.
    const std::size_t steps = dirpad::editor::UndoHistory::kMaxSteps + 5;
    for (std::size_t i = 0; i < steps; ++i)
        store.insert(i, "x");
    std::size_t undone = 0;
    // The loop asks whether a range came back, not whether it covers anything: undoing an
    // insertion returns an empty range and still counts as a step.
    while (store.undo())
        ++undone;
    EXPECT_EQ(undone, dirpad::editor::UndoHistory::kMaxSteps);
    EXPECT_EQ(store.size(), 5u) << "the five oldest insertions stay";
    std::size_t redone = 0;
    while (store.redo())
        ++redone;
    EXPECT_EQ(redone, dirpad::editor::UndoHistory::kMaxSteps);
    EXPECT_EQ(store.bytes(), std::string(steps, 'x'));
}

TEST(text_store, an_empty_text_has_one_empty_line)
{
    TextStore store;
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.lineCount(), 1u);
    EXPECT_EQ(store.lineStart(0), 0u);
    EXPECT_EQ(store.lineEnd(0), 0u);
    EXPECT_EQ(store.lineOf(0), 0u);
    EXPECT_TRUE(store.pieces().empty());
    EXPECT_TRUE(store.equals(""));
    store.insert(0, "\r\n");
    EXPECT_EQ(store.lineCount(), 2u);
    store.erase(0, 2);
    EXPECT_TRUE(store.empty());
}

TEST(text_store, longest_line_grows_with_the_lines_an_edit_makes)
{
    TextStore store {std::string_view("ab\r\ncd")};
    EXPECT_EQ(store.longestLine(), 2u);
    store.insert(6, "\r\n" + std::string(10, 'x') + "\r\ny");
    EXPECT_EQ(store.longestLine(), 10u) << "a line inside the inserted text";
    // The arguments are a range, from 2 up to but not including 4: just the CR LF between "ab" and
    // "cd" goes. The value stays at 10, since the line of ten x is still there.
    store.erase(2, 4);
    EXPECT_EQ(store.longestLine(), 10u) << "joining ab and cd makes 4, less than 10";
    // The bytes go in front of "abcd", and 20 + 4 = 24: the whole line that an insertion lands in
    // has to be measured, not only the inserted part.
    store.insert(0, std::string(20, 'z'));
    EXPECT_EQ(store.longestLine(), 24u);
}

struct IndexCase {
    const char* name;
    std::string text;
};

// The line index against a plain count, where lines meet the edges of its 4 KiB blocks.
TEST(line_index, counts_lfs_per_block_at_block_edges)
{
    const std::size_t b = dirpad::editor::kLineBlockSize;
    const std::vector<IndexCase> cases = {
        {"empty", ""},
        {"LF on the last byte of a block", std::string(b - 1, 'a') + "\n" + "b"},
        {"LF on the first byte of a block", std::string(b, 'a') + "\nb"},
        {"CR LF across a block edge", std::string(b - 1, 'a') + "\r\n" + "b"},
        {"exactly two blocks", std::string(b - 1, 'a') + "\n" + std::string(b - 1, 'c') + "\n"},
        {"only breaks", std::string(3 * b, '\n')},
    };
    for (const IndexCase& row : cases) {
        SCOPED_TRACE(row.name);
        const LineIndex index = dirpad::editor::indexLines(row.text);
        // Rounded up, so a partly filled last block counts. A text of b + 1 bytes has two blocks
        // and three entries; an empty text has no block and a single entry, 0.
        const std::size_t blocks = (row.text.size() + b - 1) / b;
        ASSERT_EQ(index.lfBefore.size(), blocks + 1);
        for (std::size_t i = 0; i <= blocks; ++i) {
            // Entry i counts the LFs before byte i * b, and the last entry, cut at the text's end,
            // is the total. With an LF on the last byte of the first block and one byte after it,
            // the entries are 0, 1, 1.
            const std::size_t end = std::min(i * b, row.text.size());
            EXPECT_EQ(index.lfBefore[i],
                static_cast<std::uint64_t>(
                    std::count(row.text.begin(), row.text.begin() + end, '\n')))
                << "block " << i;
        }
        TextStore store {std::string_view(row.text)};
        expectSameAs(store, row.text);
        expectLineOfEveryPosition(store, row.text);
    }
}

} // namespace

// A snapshot keeps the bytes it was taken of, whatever happens to its store afterwards, and
// pasting one (from the same store, or from one that is gone) puts those pieces in with their
// lines, through edits, undo and redo.
TEST(text_store, pasted_snapshots_match_a_string_model_and_outlive_their_store)
{
    std::mt19937 random(20261217);
    std::string model = sampleText(random, 9000);
    TextStore store {std::string_view(model)};
    std::vector<std::string> history {model};
    for (int step = 0; step < 200; ++step) {
        const TextPos from = random() % (model.size() + 1);
        const TextPos to = std::min<TextPos>(model.size(), from + random() % 30 * (step % 2));
        std::string expected;
        dirpad::editor::TextSnapshot copied;
        if (step % 3 == 0) {
            // From a store that is gone before the paste, its bytes spread over pieces.
            const std::string other = sampleText(random, random() % 6000);
            auto source = std::make_unique<TextStore>(std::string_view(other));
            source->insert(other.size() / 2, "\r\nmid\r\n");
            const std::string whole = other.substr(0, other.size() / 2) + "\r\nmid\r\n"
                + other.substr(other.size() / 2);
            // Both ends are drawn from whole.size() + 1 positions, so the copy may be empty, may
            // be everything, and may begin or end inside a CR LF pair.
            const TextPos a = random() % (whole.size() + 1);
            const TextPos b = a + random() % (whole.size() - a + 1);
            copied = source->snapshot(a, b);
            expected = whole.substr(a, b - a);
            // From here on the snapshot has to keep its bytes alive by itself.
            source.reset();
        } else {
            const TextPos a = random() % (model.size() + 1);
            const TextPos b = std::min<TextPos>(model.size(), a + random() % 5000);
            copied = store.snapshot(a, b);
            expected = model.substr(a, b - a);
            // An edit of the store after the snapshot leaves the snapshot as it was.
            store.insert(model.size(), "tail");
            model += "tail";
            history.push_back(model);
        }
        ASSERT_EQ(copied.size(), expected.size());
        ASSERT_EQ(copied.bytes(), expected) << "step " << step;
        if (from == to && copied.empty())
            continue;
        store.replace(from, to, copied);
        model.replace(from, to - from, expected);
        history.push_back(model);
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, model, step % 20 == 0 ? 1 : 89))
            << "step " << step;
    }
    expectLineOfEveryPosition(store, model);
    for (std::size_t i = history.size() - 1; i > 0; --i) {
        ASSERT_TRUE(store.undo().has_value());
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, history[i - 1], 97)) << "undo to " << i - 1;
    }
    // Only the presence of each redo step is checked here; the comparison after the loop shows
    // that together they lead back to the final text.
    for (std::size_t i = 1; i < history.size(); ++i) {
        ASSERT_TRUE(store.redo().has_value());
    }
    expectSameAs(store, model);
}

// A sealed snapshot is read on another thread while the store goes on: the typed bytes it holds
// are its own, so typing on, which moves the store's growing buffer, leaves it as it was, and
// the thread reads it while the store is edited (ASan and TSan builds see any shared byte).
TEST(text_store, a_sealed_snapshot_is_read_on_another_thread_while_typing_goes_on)
{
    TextStore store(std::string_view("loaded\n"));
    store.insert(store.size(), "typed");
    const TextSnapshot sealed = store.sealedSnapshot();
    std::string read;
    // The thread holds references to `sealed` and `read`, so both must outlive it, and `read` must
    // not be touched here until join() has returned.
    std::thread reader([&sealed, &read] {
        sealed.forEachRun([&read](std::string_view run) { read.append(run); });
    });
    // Adds 240,000 bytes, 12 at a time, while the reader may still be running.
    for (int i = 0; i < 20000; ++i)
        store.insert(store.size(), "more typing ");
    reader.join();
    EXPECT_EQ(read, "loaded\ntyped");
    EXPECT_EQ(sealed.bytes(), "loaded\ntyped");
}
