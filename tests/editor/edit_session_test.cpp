// The editing model without a window: keys as session commands, with the caret, the selection
// and the bytes after them, in UTF-8, Big5 and GB18030; undo steps, refusals and the capacity.
#include "editor/edit_session.h"
#include "support/file_bytes.h"
#include "support/locale_scope.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dirpad::editor::EditResult;
using dirpad::editor::EditSession;
using dirpad::editor::Extend;
using dirpad::editor::Feedback;
using dirpad::editor::Move;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

// The locale has to be in force before a session is built, because the session is handed
// CodePage::current(). A row that names one of these therefore decides how its bytes are split
// into characters.
constexpr const char* kUtf8 = "C.UTF-8";
constexpr const char* kBig5 = "zh_TW.BIG5";
constexpr const char* kGb18030 = "zh_CN.GB18030";

// A font where every character is 10 wide and a CJK one 20, as a fixed-pitch font with
// double-width ideographs has it.
class FixedMetrics : public dirpad::editor::TextMetrics {
public:
    // U+00E9 is below the bound and 10 wide, U+4E2D is above it and 20 wide. Two wide characters
    // thus reach 40, the same place as four letters, which is what the Big5 row for the Down key
    // relies on.
    [[nodiscard]] double advance(char32_t code) override { return code >= 0x2E80 ? 20 : 10; }
    [[nodiscard]] double tabWidth() const override { return 80; }
    [[nodiscard]] double linePitch() const override { return 16; }
    [[nodiscard]] double markWidth() const override { return 15; }
};

// One command of a key, the keyboard's or the editing menu's.
struct Step {
    // Only Move reads the fields move and extend, and only Type reads text; run ignores them for
    // every other kind.
    enum class Kind { Move, Type, Enter, Backspace, Delete, Undo, Redo, SelectAll };
    Kind kind = Kind::Move;
    Move move = Move::CharacterLeft;
    Extend extend = Extend::No;
    std::u32string text;
};

Step key(Move move)
{
    return {Step::Kind::Move, move, Extend::No, {}};
}
Step shift(Move move)
{
    return {Step::Kind::Move, move, Extend::Yes, {}};
}
Step type(std::u32string text)
{
    return {Step::Kind::Type, {}, {}, std::move(text)};
}
// For the kinds that need nothing beyond themselves. Move and Type have helpers of their own,
// since run would take the value-initialised fields here as their arguments.
Step press(Step::Kind kind)
{
    return {kind, {}, {}, {}};
}

// Maps a step to one session command and hands back that command's own result, so that the caller
// can look at its feedback. There is no default label; the empty result at the end is reached only
// by a value that is none of the enumerators.
EditResult run(EditSession& session, const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Move:
        return session.move(step.move, step.extend);
    case Step::Kind::Type:
        return session.type(step.text);
    case Step::Kind::Enter:
        return session.newLine();
    case Step::Kind::Backspace:
        return session.backspace();
    case Step::Kind::Delete:
        return session.deleteForward();
    case Step::Kind::Undo:
        return session.undo();
    case Step::Kind::Redo:
        return session.redo();
    case Step::Kind::SelectAll:
        return session.selectAll();
    }
    return {};
}

struct KeyRow {
    const char* name;
    const char* locale;
    std::string text;
    // The range is used as a direction, not as an ordered span: from is the anchor and to is the
    // caret, so from may be the larger. {3, 1} is a selection of two bytes made backwards.
    TextRange before; // {anchor, caret}
    std::vector<Step> steps;
    std::string after;
    TextRange selected; // {anchor, caret} after the steps
    Feedback feedback = Feedback::None; // of the last step
};

// These strings must stay above kKeyRows. Objects at namespace scope that need building at
// start-up are built in the order they are written in a file, and the rows copy these strings when
// they are built.
const std::string kBig5Gong = "\xA5\x5C"; // 功, its trail byte a backslash
const std::string kBig5Zhong = "\xA4\xA4"; // 中
const std::string kGbY = "\x81\x30\x8B\x37"; // ÿ, four bytes with digits inside

const std::vector<KeyRow> kKeyRows = {
    // UTF-8.
    {"RightStepsOverCrLfAsOne", kUtf8, "a\r\nb", {1, 1}, {key(Move::CharacterRight)}, "a\r\nb",
        {3, 3}},
    {"LeftStepsBackOverCrLf", kUtf8, "a\r\nb", {3, 3}, {key(Move::CharacterLeft)}, "a\r\nb",
        {1, 1}},
    {"BackspaceTakesCrLfTogether", kUtf8, "a\r\nb", {3, 3}, {press(Step::Kind::Backspace)}, "ab",
        {1, 1}},
    {"DeleteTakesCrLfTogether", kUtf8, "a\r\nb", {1, 1}, {press(Step::Kind::Delete)}, "ab", {1, 1}},
    {"BackspaceAtTheStartDoesNothing", kUtf8, "ab", {0, 0}, {press(Step::Kind::Backspace)}, "ab",
        {0, 0}},
    {"DeleteAtTheEndDoesNothing", kUtf8, "ab", {2, 2}, {press(Step::Kind::Delete)}, "ab", {2, 2}},
    {"BackspaceTakesAnUndecodableByte", kUtf8, "x\xffy", {2, 2}, {press(Step::Kind::Backspace)},
        "xy", {1, 1}},
    {"ShiftRightSelectsATwoByteCharacter", kUtf8, "x\xc3\xa9y", {1, 1},
        {shift(Move::CharacterRight)}, "x\xc3\xa9y", {1, 3}},
    {"LeftCollapsesASelectionToItsStart", kUtf8, "abcd", {1, 3}, {key(Move::CharacterLeft)}, "abcd",
        {1, 1}},
    {"RightCollapsesASelectionToItsEnd", kUtf8, "abcd", {3, 1}, {key(Move::CharacterRight)}, "abcd",
        {3, 3}},
    {"CtrlRightGoesToTheNextWord", kUtf8, "one two", {0, 0}, {key(Move::WordRight)}, "one two",
        {4, 4}},
    {"CtrlShiftLeftSelectsTheWordBefore", kUtf8, "one two", {7, 7}, {shift(Move::WordLeft)},
        "one two", {7, 4}},
    {"ShiftEndSelectsToTheLinesEnd", kUtf8, "ab\r\ncd", {0, 0}, {shift(Move::LineEnd)}, "ab\r\ncd",
        {0, 2}},
    {"HomeGoesToTheLinesStart", kUtf8, "ab\r\ncd", {5, 5}, {key(Move::LineStart)}, "ab\r\ncd",
        {4, 4}},
    {"CtrlEndAndCtrlHome", kUtf8, "ab\r\ncd", {1, 1}, {key(Move::DocumentEnd)}, "ab\r\ncd", {6, 6}},
    {"DownKeepsTheColumnOverAShortLine", kUtf8, "abcdef\r\nab\r\nabcdef", {4, 4},
        {key(Move::LineDown), key(Move::LineDown)}, "abcdef\r\nab\r\nabcdef", {16, 16}},
    {"UpOnTheFirstLineKeepsTheCaret", kUtf8, "abc\r\nd", {2, 2}, {key(Move::LineUp)}, "abc\r\nd",
        {2, 2}},
    {"PageDownMovesByThePagesRows", kUtf8, "a\r\nb\r\nc\r\nd\r\ne", {0, 0}, {key(Move::PageDown)},
        "a\r\nb\r\nc\r\nd\r\ne", {6, 6}},
    {"ShiftPageUpSelectsBack", kUtf8, "a\r\nb\r\nc\r\nd", {10, 10}, {shift(Move::PageUp)},
        "a\r\nb\r\nc\r\nd", {10, 4}},
    {"EnterInsertsCrLf", kUtf8, "ab", {1, 1}, {press(Step::Kind::Enter)}, "a\r\nb", {3, 3}},
    {"TypingReplacesTheSelection", kUtf8, "abc", {0, 2}, {type(U"x\u00e9")},
        "x\xc3\xa9"
        "c",
        {3, 3}},
    {"SelectAll", kUtf8, "ab\r\nc", {1, 1}, {press(Step::Kind::SelectAll)}, "ab\r\nc", {0, 5}},
    // Big5: a trail byte may be a backslash or a letter, and stays inside its character.
    {"Big5LeftStepsOverABackslashTrail", kBig5, "a" + kBig5Gong, {3, 3}, {key(Move::CharacterLeft)},
        "a" + kBig5Gong, {1, 1}},
    {"Big5BackspaceTakesBothBytes", kBig5, kBig5Zhong + kBig5Gong, {4, 4},
        {press(Step::Kind::Backspace)}, kBig5Zhong, {2, 2}},
    {"Big5DownKeepsTheColumnOfWideCharacters", kBig5, kBig5Zhong + kBig5Zhong + "\r\nabcdef",
        {4, 4}, {key(Move::LineDown)}, kBig5Zhong + kBig5Zhong + "\r\nabcdef", {10, 10}},
    {"Big5TypingEncodes", kBig5, "a", {1, 1}, {type(U"\u5b57")}, "a\xa6\x72", {3, 3}},
    {"Big5RefusesACharacterItLacksWithABeep", kBig5, "a", {1, 1}, {type(U"\u00e9")}, "a", {1, 1},
        Feedback::Beep},
    // GB18030: four-byte characters whose second and fourth bytes are digits.
    {"Gb18030RightStepsOverFourBytes", kGb18030, kGbY + "1", {0, 0}, {key(Move::CharacterRight)},
        kGbY + "1", {4, 4}},
    {"Gb18030BackspaceTakesFourBytes", kGb18030, "a" + kGbY, {5, 5}, {press(Step::Kind::Backspace)},
        "a", {1, 1}},
    {"Gb18030TypingEncodesFourBytes", kGb18030, "", {0, 0}, {type(U"\u00ff\u4e2d")},
        kGbY + "\xd6\xd0", {6, 6}},
};

class EditSessionKeys : public ::testing::TestWithParam<KeyRow> { };

// Each row gets a fresh session, is brought to its starting text and selection, runs its steps in
// order and is compared once at the end. States between the steps are not looked at, so a row that
// needs them checked has to be split.
TEST_P(EditSessionKeys, KeysGiveCaretSelectionAndBytes)
{
    const KeyRow& row = GetParam();
    // Has to stand before the session, which takes its code page from the locale of the moment,
    // and has to live until the last check. A machine without the locale skips the row instead of
    // failing it.
    const dirpad::testing::LocaleScope locale(row.locale);
    if (!locale.ok())
        GTEST_SKIP() << "locale " << row.locale << " is not installed";
    FixedMetrics metrics;
    EditSession session(dirpad::CodePage::current(), metrics);
    // A small page, so that texts of four or five lines are enough to see a page move stop short
    // of the text's first or last line.
    session.setPageRows(2);
    // Asserted, not expected: if the starting text or selection were refused, every check below
    // would be about some other state.
    ASSERT_EQ(session.replaceText(row.text).feedback, Feedback::None);
    ASSERT_EQ(session.select(row.before.from, row.before.to).feedback, Feedback::None);
    Feedback last = Feedback::None;
    // Each step overwrites the feedback of the one before, so a beep in the middle of a row goes
    // unnoticed; a row about feedback needs that command as its last step.
    for (const Step& step : row.steps)
        last = run(session, step).feedback;
    EXPECT_EQ(session.text(), row.after);
    EXPECT_EQ(session.anchor(), row.selected.from);
    EXPECT_EQ(session.caret(), row.selected.to);
    EXPECT_EQ(last, row.feedback);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Rows, EditSessionKeys, ::testing::ValuesIn(kKeyRows),
    [](const ::testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.name); });

// Members are built in the order of declaration and destroyed in reverse, so metrics must stay
// above the session that is given it. The fixture chooses no locale; the code page is whatever is
// current when the test object is built.
struct SessionFixture : ::testing::Test {
    FixedMetrics metrics;
    EditSession session {dirpad::CodePage::current(), metrics};

    // One call of type for each character, as separate key presses arrive. Passing the whole
    // string in one call would not show whether neighbouring calls are joined into one undo step.
    void typeEach(const std::u32string& text)
    {
        for (char32_t c : text)
            (void)session.type(std::u32string(1, c));
    }
};

using EditSessionTest = SessionFixture;

TEST_F(EditSessionTest, StartsAsOneEmptyLineAndItsBreak)
{
    EXPECT_EQ(session.text(), "\r\n");
    // The two bytes are a single break, which ends the first line and leaves an empty second one
    // after it.
    EXPECT_EQ(session.lineCount(), 2U);
    EXPECT_FALSE(session.canUndo());
}

TEST_F(EditSessionTest, TypingIsOneUndoStepUntilTheCaretMoves)
{
    (void)session.replaceText("");
    typeEach(U"abc");
    (void)session.move(Move::CharacterLeft, Extend::No);
    typeEach(U"XY");
    // The caret went from 3 to 2, so the new letters lie between b and c.
    ASSERT_EQ(session.text(), "abXYc");
    // X and Y came in two calls but leave together, while "abc" stays: the caret's move closed the
    // first step.
    EXPECT_TRUE(session.undo().change.has_value());
    EXPECT_EQ(session.text(), "abc");
    (void)session.undo();
    EXPECT_EQ(session.text(), "");
    // A redo selects what came back.
    (void)session.redo();
    EXPECT_EQ(session.text(), "abc");
    EXPECT_EQ(session.selection(), (TextRange {0, 3}));
    (void)session.redo();
    EXPECT_EQ(session.text(), "abXYc");
    // Both steps have been redone by now, and a redo with nothing left reports no change.
    EXPECT_FALSE(session.redo().change.has_value());
}

TEST_F(EditSessionTest, EnterAndBackspaceAreStepsOfTheirOwn)
{
    (void)session.replaceText("");
    typeEach(U"ab");
    (void)session.newLine();
    typeEach(U"c");
    (void)session.backspace();
    // The text after each undo, latest step first. The calls were a, b, Enter, c and Backspace; a
    // and b count as one step, which makes four. The first undo brings back the erased c, the
    // second takes the typing of c away, the third the break, the fourth "ab".
    const std::vector<std::string> expected = {"ab\r\nc", "ab\r\n", "ab", ""};
    for (const std::string& text : expected) {
        SCOPED_TRACE(text);
        (void)session.undo();
        EXPECT_EQ(session.text(), text);
    }
}

TEST_F(EditSessionTest, ANewTextKeepsTheCaretOnlyWhenEqual)
{
    (void)session.replaceText("one\r\ntwo");
    (void)session.moveTo(6, Extend::No);
    const EditResult same = session.replaceText("one\r\ntwo");
    // An equal text is not put in again, so the caret stays at 6, inside "two"; a different text
    // puts it at 0 and empties the undo history.
    EXPECT_FALSE(same.change.has_value());
    EXPECT_EQ(session.caret(), 6U);
    const EditResult other = session.replaceText("three");
    EXPECT_TRUE(other.replaced);
    EXPECT_EQ(session.caret(), 0U);
    EXPECT_FALSE(session.canUndo());
}

TEST_F(EditSessionTest, CapacityRefusesWithAnErrorAndKeepsTheText)
{
    (void)session.replaceText("kept");
    session.setCapacity(5);
    struct Row {
        const char* name;
        std::function<EditResult()> command;
    };
    // With 4 of 5 bytes in use, one is left. The new text has 10 bytes, and the other three
    // commands add 2 each, Enter because its break is CR LF, so all of them would go over.
    const std::vector<Row> rows = {
        {"a new text", [&] { return session.replaceText("0123456789"); }},
        {"typing", [&] { return session.type(U"ab"); }},
        {"a paste", [&] { return session.paste("xy"); }},
        {"Enter", [&] { return session.newLine(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EditResult result = row.command();
        EXPECT_EQ(result.feedback, Feedback::Error);
        EXPECT_STREQ(result.message, "Text exceeds memo capacity");
        EXPECT_EQ(session.text(), "kept");
    }
    // One more byte makes exactly 5, so the capacity itself is still allowed. The letter goes in
    // at the front because the caret was at 0 and no refused command moved it.
    EXPECT_EQ(session.type(U"!").feedback, Feedback::None);
    EXPECT_EQ(session.text(), "!kept");
}

// Another program's text on its way, as a front end receives it: it is pasted when the session
// waits for it, or given up there.
class ArrivingPaste : public dirpad::editor::PasteArrival {
public:
    ArrivingPaste(EditSession& session, std::u32string text, bool givenUp)
        : m_session(session)
        , m_text(std::move(text))
        , m_givenUp(givenUp)
    {
    }
    // Called by the session from inside the command that has to wait. The paste goes back into
    // that same session before the command goes on, and pasteEnded follows in both cases, since a
    // paste that was given up is over as well.
    void awaitArrival() override
    {
        ++waits;
        if (!m_givenUp)
            (void)m_session.pasteText(m_text);
        m_session.pasteEnded();
    }
    int waits = 0;

private:
    // Held by reference, so the session must outlive this object.
    EditSession& m_session;
    std::u32string m_text;
    bool m_givenUp;
};

TEST_F(EditSessionTest, ACommandOnTheWholeTextWaitsForAPasteOnItsWay)
{
    const std::string dir = ::testing::TempDir() + "dirpad-paste-arrival";
    // Clears what a run that broke off may have left behind, so that the directory starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/t.txt";
    const std::string other = dir + "/other.txt";
    dirpad::testing::write(other, "other");
    struct Row {
        const char* name;
        bool givenUp;
        std::function<void()> command;
        // The editor's text and the file's bytes after the command.
        std::string text;
        // "none" is what the loop writes into the file before each command, so a row that expects
        // it says that its command did not touch the file.
        std::string saved;
    };
    const std::vector<Row> rows = {
        {"a save writes the pasted text", false, [&] { session.saveFile(file); }, "aXY\r\nb",
            "aXY\r\nb"},
        {"a save after Esc writes the text before the paste", true, [&] { session.saveFile(file); },
            "ab", "ab"},
        {"a new text equal to the pasted one leaves it in place", false,
            [&] {
                // The paste lands first: "XY\n" goes in at 1 as four bytes, X, Y, CR and LF,
                // giving "aXY\r\nb" with the caret at 5. The new text then equals what is there,
                // so nothing is replaced and the caret keeps its place.
                const EditResult result = session.replaceText("aXY\r\nb");
                EXPECT_FALSE(result.replaced);
                EXPECT_EQ(session.caret(), 5U);
            },
            "aXY\r\nb", "none"},
        {"a load comes after the paste", false,
            [&] {
                (void)session.loadFile(other);
                // Had the paste come after the load, there would be a step to undo.
                EXPECT_FALSE(session.canUndo());
            },
            "other", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dirpad::testing::write(file, "none");
        (void)session.replaceText("ab");
        (void)session.moveTo(1, Extend::No);
        ArrivingPaste arrival(session, U"XY\n", row.givenUp);
        session.pasteArriving(arrival);
        EXPECT_TRUE(session.pasteInProgress());
        row.command();
        // Exactly one wait: none would mean that the command ran ahead of the paste, and a second
        // one would paste the text twice.
        EXPECT_EQ(arrival.waits, 1);
        EXPECT_FALSE(session.pasteInProgress());
        EXPECT_EQ(session.text(), row.text);
        EXPECT_EQ(dirpad::testing::contents(file), row.saved);
        // Once over, nothing waits for it again.
        session.saveFile(file);
        EXPECT_EQ(arrival.waits, 1);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(EditSessionTest, CopyingAndPastingTheWholeTextAgainKeepsItsRunsFew)
{
    // Each round doubles the text: a million times its first bytes after twenty rounds, which
    // would lie in a million runs if every paste put in the copy's runs as they are.
    (void)session.replaceText("ab");
    std::string expected = "ab";
    for (int round = 0; round < 20; ++round) {
        (void)session.selectAll();
        const dirpad::editor::TextSnapshot copied = session.copy();
        (void)session.moveTo(session.size(), Extend::No);
        // The snapshot is pasted as it is, not as a string, since its runs are what could pile up
        // in the store.
        EXPECT_EQ(session.paste(copied).feedback, Feedback::None);
        expected += expected;
    }
    EXPECT_EQ(session.text(), expected);
    // Twenty doublings of "ab" give 2,097,152 bytes. Runs taken over unchanged would double with
    // them to about a million, so a bound of ten thousand tells the two apart with plenty of room.
    EXPECT_LT(session.store().pieces().size(), 10000U);
    // The text and its history still come back.
    (void)session.undo();
    // One undo takes back the last paste only, which was half of the text.
    EXPECT_EQ(session.size(), expected.size() / 2);
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// The resident memory that pasting a copy in many runs takes on the way: one copy of its bytes.
// Linux counts the peak and lets a process start counting afresh.
TEST_F(EditSessionTest, PastingACopyInManyRunsTakesOneCopyOfItsBytes)
{
    // Finds the line that starts with the field's name and reads the number after it; stoull skips
    // the blanks before the number and stops at the unit. The value is in KiB, and 0 stands for a
    // field that was not found.
    const auto peakKib = [](const char* field) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0)
                return std::stoull(line.substr(std::string_view(field).size()));
        return 0ULL;
    };
    // 64 MiB of lines with a character typed into every 8 KiB of it: the copy lies in 16000 runs.
    constexpr std::size_t kSize = std::size_t {64} << 20;
    std::string text;
    while (text.size() < kSize)
        text += "a line of the text that is pasted after itself, 0123456789\r\n";
    (void)session.replaceText(text);
    // Gives back the 64 MiB of the local string, which is not needed for the comparison by size
    // below.
    text.clear();
    text.shrink_to_fit();
    // Goes from the end to the front, so that a typed character does not shift the places still to
    // come. Each one splits the run it falls into and adds a run of its own, about two more runs
    // for each of some 8000 places.
    for (TextPos at = session.size(); at > 8192; at -= 8192) {
        (void)session.moveTo(at, Extend::No);
        (void)session.type(U"x");
    }
    (void)session.selectAll();
    const dirpad::editor::TextSnapshot copied = session.copy();
    // Without many runs in the copy the measurement below would prove nothing.
    ASSERT_GT(copied.runCount(), 8000U);
    (void)session.moveTo(session.size(), Extend::No);
    // Writing 5 to clear_refs sets the peak, VmHWM, back to the memory resident now. The flush
    // makes the write happen before its success is asked for, since a buffered write would look
    // good even where the system refuses it.
    const auto countAfresh = [] {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good();
    };
    if (!countAfresh())
        GTEST_SKIP() << "the peak of resident memory cannot be counted afresh here";
    const std::uint64_t before = peakKib("VmRSS:");
    // Once more after the reading of VmRSS, so that the peak counts from as close to the paste as
    // possible.
    countAfresh();
    EXPECT_EQ(session.paste(copied).feedback, Feedback::None);
    const std::uint64_t taken = (peakKib("VmHWM:") - before) * 1024;
    EXPECT_EQ(session.size(), 2 * copied.size());
    // A quarter is left for bookkeeping: for a copy of 64 MiB the bound is 80 MiB, while a second
    // copy of the bytes on the way would take 128 MiB. The message gives the ratio with one
    // decimal, worked out in whole numbers.
    EXPECT_LT(taken, copied.size() + copied.size() / 4)
        << "the paste took " << taken / copied.size() << "." << taken * 10 / copied.size() % 10
        << " times its bytes";
}
#endif

TEST_F(EditSessionTest, PasteEndsAtNulWithCrLfBreaksAndKeepsOtherBytes)
{
    (void)session.replaceText("");
    (void)session.paste(std::string("x\ny\rz\xff\0w", 8));
    // The length of 8 is given outright because the string holds a NUL, at which a plain literal
    // would end. The NUL and the w after it are dropped and both lone breaks grow by a byte, so 8
    // bytes go in and 8 come out.
    EXPECT_EQ(session.text(), "x\r\ny\r\nz\xff");
    EXPECT_EQ(session.caret(), 8U);
    (void)session.pasteText(U"1\n2");
    // The literal is split after \xff because the digit 1 would otherwise be read as part of the
    // hexadecimal escape.
    EXPECT_EQ(session.text(),
        "x\r\ny\r\nz\xff"
        "1\r\n2");
}

TEST_F(EditSessionTest, CutHandsOverTheExactBytes)
{
    (void)session.replaceText("a\xff\x80z\r\nb");
    (void)session.select(1, 3);
    EXPECT_EQ(session.copy().bytes(), "\xff\x80");
    dirpad::editor::TextSnapshot clipped;
    (void)session.cut(clipped);
    // These two bytes form no valid UTF-8, so a cut that went through decoded characters could not
    // hand them over unchanged.
    EXPECT_EQ(clipped.bytes(), "\xff\x80");
    EXPECT_EQ(session.text(), "az\r\nb");
    (void)session.paste(clipped);
    EXPECT_EQ(session.text(), "a\xff\x80z\r\nb");
}

// A copy outlives the text it was made of; pasted, it follows the rule of pasted bytes, and is
// one undo step.
TEST_F(EditSessionTest, APastedCopyFollowsThePasteRuleAfterTheTextIsGone)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::string pasted;
    };
    // The s suffix keeps the whole length of "p\0q", three bytes; without it the string would end
    // at the NUL and the case would test nothing.
    const Case cases[] = {
        {"exact bytes", "a\xff\x80\r\n\tz", "a\xff\x80\r\n\tz"},
        {"a lone LF becomes CR LF", "x\ny", "x\r\ny"},
        {"a lone CR becomes CR LF", "x\ry", "x\r\ny"},
        {"cut at a NUL", "p\0q"s, "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)session.replaceText(c.text);
        (void)session.selectAll();
        const dirpad::editor::TextSnapshot copied = session.copy();
        (void)session.replaceText("[]");
        (void)session.select(1, 1);
        const EditResult pasted = session.paste(copied);
        EXPECT_EQ(session.text(), "[" + c.pasted + "]");
        // The caret follows the bytes that went in, not those copied: "x\ny" is 3 bytes long but
        // goes in as 4, so the caret is at 5.
        EXPECT_EQ(session.caret(), 1 + c.pasted.size());
        // The reported change holds the text after the paste rule too, so whoever follows the
        // changes sees what the session really contains.
        EXPECT_EQ(pasted.change->inserted, c.pasted);
        (void)session.undo();
        EXPECT_EQ(session.text(), "[]");
        (void)session.redo();
        EXPECT_EQ(session.text(), "[" + c.pasted + "]");
    }
}

TEST(EditSessionRefusals, Big5RefusesPastedTextItCannotHoldWhole)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    FixedMetrics metrics;
    EditSession session(dirpad::CodePage::current(), metrics);
    (void)session.replaceText("a");
    const EditResult pasted = session.pasteText(U"b\u00e9");
    EXPECT_EQ(pasted.feedback, Feedback::Error);
    EXPECT_STREQ(pasted.message,
        "The clipboard text holds characters that the locale's character set cannot represent");
    // The same character gets an error with a message when pasted and only a beep when inserted.
    // The paste is refused whole: the b before it, which Big5 does have, stays out as well.
    EXPECT_EQ(session.insert(U"\u00e9").feedback, Feedback::Beep);
    EXPECT_EQ(session.text(), "a");
    EXPECT_FALSE(EditSession::typesItself(U"\t"));
    // A single control character, here U+0085, is enough to rule out the whole string, even after
    // an ordinary letter.
    EXPECT_FALSE(EditSession::typesItself(U"a\u0085"));
    EXPECT_TRUE(EditSession::typesItself(U"\u5b57"));
}

TEST_F(EditSessionTest, ScreenReadersHearWhatAnEditChanged)
{
    (void)session.replaceText("abc");
    (void)session.select(1, 2);
    const EditResult typed = session.type(U"XY");
    ASSERT_TRUE(typed.change.has_value());
    EXPECT_EQ(typed.change->at, 1U);
    EXPECT_EQ(typed.change->removed, "b");
    EXPECT_EQ(typed.change->inserted, "XY");
    // The text is now "aXYc" with one byte to each character, so byte positions and character
    // offsets agree: 3 lies before the c and 4 is the end of the text.
    EXPECT_EQ(session.characterOffset(3), 3U);
    EXPECT_EQ(session.positionOfCharacter(4), 4U);
}

} // namespace
