// The editor control's behaviour without a window: each key, click, wheel turn and paste answers
// with what the view must do, and leaves the text, the caret and the selection as both programs
// show them.
#include "base/exceptions.h"
#include "base/message_text.h"
#include "editor/memo_controller.h"
#include "support/fixed_metrics.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using dirpad::editor::ClipboardParts;
using dirpad::editor::EditingCommand;
using dirpad::editor::EditorKey;
using dirpad::editor::Feedback;
using dirpad::editor::KeyModifiers;
using dirpad::editor::LeftHeld;
using dirpad::editor::MemoController;
using dirpad::editor::MouseButton;
using dirpad::editor::Pastable;
using dirpad::editor::PasteSource;
using dirpad::editor::SystemSelection;
using dirpad::editor::TextPos;
using dirpad::editor::TextRange;
using dirpad::editor::Viewport;
using dirpad::editor::ViewUpdate;

using dirpad::testing::FixedMetrics;

constexpr KeyModifiers kNone {};
constexpr KeyModifiers kShift {.shift = true};
constexpr KeyModifiers kCtrl {.ctrl = true};

// Four lines, two rows to a page.
constexpr const char* kText = "ab\r\ncd\r\nef\r\ngh";

// Positions in the expected values count CR and LF separately, so the lines of kText start at 0,
// 4, 8 and 12 and the text ends at 14.
struct Controller : ::testing::Test {
    // Declared before controller because members are built in declaration order and the
    // controller's constructor is handed this object.
    FixedMetrics metrics;
    MemoController controller {dirpad::CodePage::current(), metrics, SystemSelection::Yes};
    // Ten columns and two rows of 16 pixels show.
    Viewport view {0, 0, 100, 32, 16};

    void SetUp() override
    {
        // Set apart from the view's height, and it must agree with it: 32 pixels at 16 a row make
        // two rows. The page keys' expected scroll of 2 and -2 lines rests on this.
        controller.setPageRows(2);
        (void)controller.session().replaceText(kText);
    }
    // Goes straight to the session, so no ViewUpdate comes of it and a test starts from a known
    // selection without having pressed a key.
    void select(TextPos anchor, TextPos caret) { (void)controller.session().select(anchor, caret); }
    // Gives the anchor as `from` and the caret as `to`, unsorted, so a test can tell which end of
    // a selection moves.
    [[nodiscard]] TextRange selected() const
    {
        return {controller.session().anchor(), controller.session().caret()};
    }
};

// The rows fill this struct by position, so the order of the fields must stay that of the rows; a
// new field needs a value in the same place in each row.
struct KeyRow {
    const char* name;
    EditorKey key;
    KeyModifiers modifiers;
    std::u32string text;
    TextRange before; // anchor, caret
    // What the view is told.
    bool handled;
    // Positive scrolls towards the end of the text, negative towards its start.
    std::int64_t scrollLines;
    bool offerSelection;
    // Empty means that nothing goes to the clipboard, as for Ctrl C without a selection. It is
    // apart from offerSelection: Ctrl C on a selection sets this one and leaves the other false.
    std::optional<std::string> copied;
    // Names the source the view is to read. The key itself inserts nothing, so the Ctrl V row
    // expects the text unchanged.
    std::optional<PasteSource> pasteFrom;
    Feedback feedback;
    // What the session holds afterwards.
    std::string after;
    // Anchor and caret, as in `before`; both are equal when nothing is selected.
    TextRange selected;
};

const std::vector<KeyRow> kKeyRows = {
    {"page down scrolls a page then moves", EditorKey::PageDown, kNone, U"", {1, 1}, true, 2, false,
        {}, {}, Feedback::None, kText, {9, 9}},
    {"page up scrolls back", EditorKey::PageUp, kNone, U"", {13, 13}, true, -2, false, {}, {},
        Feedback::None, kText, {5, 5}},
    {"shift down extends and offers the selection", EditorKey::Down, kShift, U"", {0, 0}, true, 0,
        true, {}, {}, Feedback::None, kText, {0, 4}},
    {"ctrl end goes to the end", EditorKey::End, kCtrl, U"", {0, 0}, true, 0, false, {}, {},
        Feedback::None, kText, {14, 14}},
    {"a letter types", EditorKey::Other, kNone, U"x", {1, 1}, true, 0, false, {}, {},
        Feedback::None, "axb\r\ncd\r\nef\r\ngh", {2, 2}},
    {"return breaks the line", EditorKey::Return, kNone, U"\r", {1, 1}, true, 0, false, {}, {},
        Feedback::None, "a\r\nb\r\ncd\r\nef\r\ngh", {3, 3}},
    {"backspace takes the break whole", EditorKey::Backspace, kNone, U"", {4, 4}, true, 0, false,
        {}, {}, Feedback::None, "abcd\r\nef\r\ngh", {2, 2}},
    {"ctrl c offers the selection to the clipboard", EditorKey::C, kCtrl, U"\x03", {4, 6}, true, 0,
        false, "cd", {}, Feedback::None, kText, {4, 6}},
    {"ctrl c with nothing selected offers nothing", EditorKey::C, kCtrl, U"\x03", {4, 4}, true, 0,
        false, {}, {}, Feedback::None, kText, {4, 4}},
    {"ctrl x offers and removes", EditorKey::X, kCtrl, U"\x18", {4, 6}, true, 0, false, "cd", {},
        Feedback::None, "ab\r\n\r\nef\r\ngh", {4, 4}},
    {"ctrl v reads the clipboard", EditorKey::V, kCtrl, U"\x16", {0, 0}, true, 0, false, {},
        PasteSource::Clipboard, Feedback::None, kText, {0, 0}},
    {"ctrl a selects all and offers it", EditorKey::A, kCtrl, U"\x01", {0, 0}, true, 0, true, {},
        {}, Feedback::None, kText, {0, 14}},
    {"ctrl z with nothing to undo changes nothing", EditorKey::Z, kCtrl, U"\x1a", {4, 6}, true, 0,
        false, {}, {}, Feedback::None, kText, {4, 6}},
    {"tab is the window's", EditorKey::Other, kNone, U"\t", {0, 0}, false, 0, false, {}, {},
        Feedback::None, kText, {0, 0}},
    {"escape is the window's", EditorKey::Escape, kNone, U"\x1b", {0, 0}, false, 0, false, {}, {},
        Feedback::None, kText, {0, 0}},
};

// Adds WithParamInterface rather than TestWithParam, since Controller already derives from Test
// and a second Test base would make the class ambiguous.
class ControllerKeys : public Controller, public ::testing::WithParamInterface<KeyRow> { };

// Each row gets a fixture of its own, so an edit made by one row can't reach the next and nothing
// has to be put back.
TEST_P(ControllerKeys, KeyAnswersWithOneUpdate)
{
    const KeyRow& row = GetParam();
    select(row.before.from, row.before.to);
    const ViewUpdate update = controller.key(row.key, row.modifiers, row.text);
    EXPECT_EQ(update.handled, row.handled);
    EXPECT_EQ(update.scrollLines, row.scrollLines);
    EXPECT_EQ(update.offerSelection, row.offerSelection);
    // Presence is compared first and the bytes only when both sides have them, so a missing copy
    // fails here instead of reading an empty optional.
    EXPECT_EQ(update.copied.has_value(), row.copied.has_value());
    if (update.copied && row.copied) {
        EXPECT_EQ(update.copied->bytes(), *row.copied);
    }
    EXPECT_EQ(update.pasteFrom, row.pasteFrom);
    EXPECT_EQ(update.feedback, row.feedback);
    EXPECT_EQ(controller.session().text(), row.after);
    EXPECT_EQ(selected().from, row.selected.from);
    EXPECT_EQ(selected().to, row.selected.to);
    // No row has a paste on its way, so there is none to give up, whatever the key.
    EXPECT_FALSE(update.dropPaste);
}

INSTANTIATE_TEST_SUITE_P(Rows, ControllerKeys, ::testing::ValuesIn(kKeyRows),
    [](const ::testing::TestParamInfo<KeyRow>& info) {
        std::string name = info.param.name;
        // A googletest parameter name may hold only letters, digits and underscores, so "tab is
        // the window's" becomes "tab_is_the_window_s". Names must stay distinct after this change.
        // The cast is needed because isalnum is undefined for negative char values.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(Controller, AnEditTellsTheChangeAndTheRowsToRepaint)
{
    select(14, 14);
    const ViewUpdate update = controller.key(EditorKey::Other, kNone, U"z");
    // Asserted, not expected, because the lines below read through the optional.
    ASSERT_TRUE(update.change.has_value());
    EXPECT_EQ(update.change->at, 14U);
    EXPECT_EQ(update.change->inserted, "z");
    ASSERT_TRUE(update.repaint.has_value());
    // The repaint starts at the insertion itself, 14, not at the start of its line, 12.
    EXPECT_EQ(update.repaint->from, 14U);
    EXPECT_TRUE(update.caretMoved);
}

// A paste on its way; the test stands for the view that waits for it.
struct Arrival : dirpad::editor::PasteArrival {
    // Returns without delivering anything, so the paste stays pending until a key gives it up.
    void awaitArrival() override { }
};

TEST_F(Controller, EscapeOnlyGivesUpAPasteOnItsWayAndAnEditorKeyGivesItUpFirst)
{
    Arrival arrival;
    controller.pasteArriving(arrival);
    ViewUpdate update = controller.key(EditorKey::Escape, kNone, U"\x1b");
    EXPECT_TRUE(update.dropPaste);
    // With a paste pending Escape belongs to the editor; without one the same key is left to the
    // window, as the key rows show.
    EXPECT_TRUE(update.handled);
    EXPECT_FALSE(controller.session().pasteInProgress());
    EXPECT_EQ(controller.session().text(), kText);

    // Registered again because the Escape above ended the first one.
    controller.pasteArriving(arrival);
    update = controller.key(EditorKey::End, kNone);
    EXPECT_TRUE(update.dropPaste);
    // The key still does its own work after the paste is given up: End moves from 0 to 2, behind
    // "ab".
    EXPECT_EQ(controller.session().caret(), 2U);

    controller.pasteArriving(arrival);
    // Tab is not the editor's key, so it must leave the pending paste alone.
    update = controller.key(EditorKey::Other, kNone, U"\t");
    EXPECT_FALSE(update.dropPaste);
    EXPECT_TRUE(controller.session().pasteInProgress());
}

// What a clipboard holds, part by part; each part that is asked for is noted, and "." when the
// clipboard is let go.
struct Parts : ClipboardParts {
    // Both paste tests leave this at No, so the search goes on past 'o' to the other parts.
    Held own = Held::No;
    Held exact = Held::No;
    Held wide = Held::No;
    Held ansi = Held::No;
    bool outOfMemory = false;
    std::string asked;

    Held ownCopy(dirpad::editor::TextSnapshot& /*copy*/) override
    {
        asked += 'o';
        return own;
    }
    Held exactBytes(std::string& bytes) override
    {
        asked += 'b';
        // Filled in whatever the answer is, so pasting a part that answered No or Unreceived would
        // show up as a stray "B" in the text.
        bytes = "B";
        return exact;
    }
    Held text(dirpad::editor::PastedText& text) override
    {
        asked += 't';
        // Thrown after 't' is noted, so `asked` still shows how far the paste came.
        if (outOfMemory)
            throw std::bad_alloc();
        text.appendUtf8("T");
        return wide;
    }
    Held codePageBytes(std::string& bytes) override
    {
        asked += 'a';
        bytes = "A";
        return ansi;
    }
    void finished() override { asked += '.'; }
};

// The parts are asked for in a fixed order, and No passes on to the next. Yes and Unreceived both
// end the search: with text Unreceived the record is "obt.", without 'a', although code page bytes
// are there. The closing "." is expected in each row, errors included.
TEST_F(Controller, APasteTakesTheFirstPartTheClipboardHolds)
{
    using Held = ClipboardParts::Held;
    struct Row {
        const char* name;
        Held exact, wide, ansi;
        const char* asked;
        const char* pasted; // before the text
        const char* message; // null: no error
    };
    const char* notReceived = dirpad::messageText(dirpad::Message::ClipboardNotReceived).data();
    const std::vector<Row> rows = {
        {"exact bytes first", Held::Yes, Held::Yes, Held::Yes, "ob.", "B", nullptr},
        {"then text", Held::No, Held::Yes, Held::Yes, "obt.", "T", nullptr},
        {"then code page bytes", Held::No, Held::No, Held::Yes, "obta.", "A", nullptr},
        {"nothing", Held::No, Held::No, Held::No, "obta.", "", nullptr},
        {"text offered, not received", Held::No, Held::Unreceived, Held::Yes, "obt.", "",
            notReceived},
        {"bytes offered, not received", Held::Unreceived, Held::Yes, Held::Yes, "ob.", "",
            notReceived},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (void)controller.session().replaceText(kText);
        // Made anew for each row so that `asked` starts empty; the controller is shared, which is
        // why its text is put back first.
        Parts parts;
        parts.exact = row.exact;
        parts.wide = row.wide;
        parts.ansi = row.ansi;
        const ViewUpdate update = controller.paste(parts);
        EXPECT_EQ(parts.asked, row.asked);
        // The caret is at 0 after replaceText, so what is pasted stands before kText.
        EXPECT_EQ(controller.session().text(), std::string(row.pasted) + kText);
        EXPECT_EQ(update.feedback, row.message ? Feedback::Error : Feedback::None);
        if (row.message) {
            EXPECT_STREQ(update.message, row.message);
        }
    }
}

TEST_F(Controller, TextThatRunsOutOfMemoryIsRefusedAsTooLarge)
{
    Parts parts;
    parts.outOfMemory = true;
    const ViewUpdate update = controller.paste(parts);
    // The bad_alloc ends the search without trying code page bytes, and the clipboard is still let
    // go.
    EXPECT_EQ(parts.asked, "obt.");
    EXPECT_EQ(update.feedback, Feedback::Error);
    EXPECT_STREQ(
        update.message, dirpad::messageText(dirpad::Message::TextExceedsMemoCapacity).data());
    EXPECT_EQ(controller.session().text(), kText);
}

TEST_F(Controller, ADragSelectsAndItsEndOffersTheSelection)
{
    // Row 1, nearer column 1 than 2, is position 5 ("c|d").
    ViewUpdate update = controller.press(MouseButton::Left, 12, 20, kNone, view);
    EXPECT_EQ(selected().to, 5U);
    // Y 36 lies in row 2, just below the 32 pixels shown, and x 25 is beyond the end of "ef", so
    // the caret goes to that line's end: 8 + 2 = 10.
    update = controller.mouseMove(25, 36, LeftHeld::Yes, view);
    EXPECT_EQ(selected().from, 5U);
    EXPECT_EQ(selected().to, 10U);
    EXPECT_TRUE(update.caretMoved);
    // A move reported without the button held doesn't change the selection, and the release below
    // still offers it.
    update = controller.mouseMove(5, 4, LeftHeld::No, view);
    EXPECT_EQ(selected().to, 10U);
    update = controller.release(MouseButton::Left);
    EXPECT_TRUE(update.offerSelection);
    EXPECT_FALSE(controller.dragging());
    // After the release even a move with the button held extends nothing; only a new press starts
    // a drag.
    update = controller.mouseMove(5, 4, LeftHeld::Yes, view);
    EXPECT_EQ(selected().to, 10U);
}

TEST_F(Controller, ADragOutsideTheViewGoesOnWhileThePointerIsStill)
{
    (void)controller.press(MouseButton::Left, 4, 4, kNone, view);
    // The pointer is inside the view, so a tick has nothing to do.
    EXPECT_FALSE(controller.dragRepeats(view));
    EXPECT_FALSE(controller.dragTick(view).caretMoved);
    // Below the view: the line just beyond it, and again from each view it scrolls to.
    (void)controller.mouseMove(25, 36, LeftHeld::Yes, view);
    EXPECT_TRUE(controller.dragRepeats(view));
    EXPECT_EQ(selected().to, 10U);
    Viewport scrolled = view;
    scrolled.firstLine = 1;
    EXPECT_TRUE(controller.dragTick(scrolled).caretMoved);
    EXPECT_EQ(selected().from, 0U);
    EXPECT_EQ(selected().to, 14U);
    // Left of the view and above it too; inside it, the ticks stop.
    (void)controller.mouseMove(-1, 20, LeftHeld::Yes, scrolled);
    EXPECT_TRUE(controller.dragRepeats(scrolled));
    (void)controller.mouseMove(5, -1, LeftHeld::Yes, scrolled);
    EXPECT_TRUE(controller.dragRepeats(scrolled));
    (void)controller.mouseMove(4, 20, LeftHeld::Yes, scrolled);
    EXPECT_FALSE(controller.dragRepeats(scrolled));
    EXPECT_EQ(selected().to, 8U);
    EXPECT_FALSE(controller.dragTick(scrolled).caretMoved);
    // Released outside the view: no more ticks.
    (void)controller.mouseMove(25, 36, LeftHeld::Yes, scrolled);
    (void)controller.release(MouseButton::Left);
    EXPECT_FALSE(controller.dragRepeats(scrolled));
    EXPECT_EQ(selected().to, 14U);
}

TEST_F(Controller, AShiftClickExtendsADoubleClickTakesTheWord)
{
    select(0, 0);
    (void)controller.press(MouseButton::Left, 12, 20, kShift, view);
    EXPECT_EQ(selected().from, 0U);
    EXPECT_EQ(selected().to, 5U);
    // X 5 is midway between columns 0 and 1, but both lie in the word "ef", so the result is 8 to
    // 10 either way. The selection is complete at once, hence offered without a release and with
    // no drag begun.
    const ViewUpdate update = controller.doublePress(MouseButton::Left, 5, 36, kNone, view);
    EXPECT_EQ(selected().from, 8U);
    EXPECT_EQ(selected().to, 10U);
    EXPECT_TRUE(update.offerSelection);
    EXPECT_FALSE(controller.dragging());
}

TEST_F(Controller, TheMiddleButtonPastesTheSystemsSelectionWhereThereIsOne)
{
    ViewUpdate update = controller.press(MouseButton::Middle, 12, 20, kNone, view);
    EXPECT_EQ(update.pasteFrom, PasteSource::Selection);
    // The click places the caret first, so the text the view then reads goes in where the user
    // clicked.
    EXPECT_EQ(selected().to, 5U);

    FixedMetrics others;
    MemoController without(dirpad::CodePage::current(), others, SystemSelection::No);
    (void)without.session().replaceText(kText);
    update = without.press(MouseButton::Middle, 12, 20, kNone, view);
    EXPECT_FALSE(update.pasteFrom.has_value());
    // Without a system selection the middle button does nothing at all, not even move the caret.
    EXPECT_EQ(without.session().caret(), 0U);
}

TEST_F(Controller, TheWheelScrollsLinesOrSidewaysWithShift)
{
    // A negative turn scrolls towards the end of the text; with Shift, a positive one scrolls to
    // the left.
    EXPECT_EQ(controller.wheel(0, -120, kNone).scrollLines, 3);
    const ViewUpdate sideways = controller.wheel(0, 120, kShift);
    EXPECT_EQ(sideways.scrollLines, 0);
    EXPECT_EQ(sideways.scrollColumns, -dirpad::editor::kSidewaysStepWidths * 3);
    EXPECT_FALSE(controller.wheel(0, 0, kNone).handled);
}

TEST_F(Controller, TheSelectionShowsWithTheFocusOrWhenNotHidden)
{
    select(4, 6);
    // The session keeps 4 to 6 selected; without the focus an empty range is shown in its place,
    // and focusIn brings the selection back.
    EXPECT_EQ(controller.shownSelection().to, 0U);
    (void)controller.focusIn();
    EXPECT_EQ(controller.shownSelection().to, 6U);
    (void)controller.press(MouseButton::Left, 12, 20, kNone, view);
    (void)controller.focusOut();
    // Losing the focus ends a drag although no release was seen.
    EXPECT_FALSE(controller.dragging());
    EXPECT_EQ(controller.shownSelection().to, 0U);
    controller.setHideSelection(dirpad::editor::HideSelection::No);
    // The press left the caret at 5, which is now shown without the focus.
    EXPECT_EQ(controller.shownSelection().to, 5U);
}

TEST_F(Controller, TheMenuOffersWhatAppliesAndRunsItsCommands)
{
    select(4, 6);
    const auto state = controller.menuState(Pastable::No);
    EXPECT_FALSE(state.canUndo);
    EXPECT_TRUE(state.selected);
    EXPECT_FALSE(state.pastable);
    EXPECT_TRUE(state.hasText);
    EXPECT_TRUE(controller.menuState(Pastable::Yes).pastable);
    const ViewUpdate deleted = controller.command(EditingCommand::Delete);
    // Delete removes the selection like a cut but must leave the clipboard alone.
    EXPECT_FALSE(deleted.copied.has_value());
    EXPECT_EQ(controller.session().text(), "ab\r\n\r\nef\r\ngh");
    EXPECT_TRUE(controller.menuState(Pastable::No).canUndo);
    (void)controller.command(EditingCommand::Undo);
    EXPECT_EQ(controller.session().text(), kText);
}

} // namespace

namespace {

// A view that notes the steps it is asked to take, in order.
struct StepsView : dirpad::editor::MemoView {
    // Each step adds a word and a space, so the expected strings end in a space too.
    std::string steps;
    void dropPaste() override { steps += "drop "; }
    void beep() override { steps += "beep "; }
    void scrollBy(std::int64_t lines, std::int64_t /*columns*/) override
    {
        steps += "scroll" + std::to_string(lines) + " ";
    }
    void restart() override { steps += "restart "; }
    void updateRanges() override { steps += "ranges "; }
    void keepInView(TextPos pos) override { steps += "keep" + std::to_string(pos) + " "; }
    void redraw(TextRange /*range*/) override { steps += "redraw "; }
    void settle(const ViewUpdate& /*update*/) override { steps += "settle "; }
    void offerCopy(const dirpad::editor::TextSnapshot& copied) override
    {
        steps += "copy:" + copied.bytes() + " ";
    }
    void offerSelection() override { steps += "selection "; }
    void readClipboard(PasteSource /*source*/) override { steps += "read "; }
};

TEST_F(Controller, EveryViewTakesTheStepsOfAnUpdateInOneOrder)
{
    struct Row {
        const char* name;
        // Runs as the argument of carryOut, so the session has already changed when the view takes
        // its first step.
        std::function<ViewUpdate(MemoController&)> input;
        const char* steps;
    };
    const std::vector<Row> rows = {
        {"page down scrolls before it keeps the caret in view",
            [](MemoController& c) { return c.key(EditorKey::PageDown, kNone); },
            "scroll2 keep8 redraw settle "},
        {"a cut changes the text, then offers the copy",
            [](MemoController& c) {
                (void)c.session().select(0, 2);
                return c.key(EditorKey::X, kCtrl, U"\x18");
            },
            "ranges keep0 redraw settle copy:ab "},
        {"a new text goes back to the start",
            [](MemoController& c) { return ViewUpdate::of(c.session().replaceText("new")); },
            "restart redraw settle "},
        {"shift end selects and offers it",
            [](MemoController& c) { return c.key(EditorKey::End, kShift); },
            "keep2 redraw settle selection "},
        {"paste reads the clipboard last",
            [](MemoController& c) { return c.key(EditorKey::V, kCtrl, U"\x16"); }, "settle read "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (void)controller.session().replaceText(kText);
        (void)controller.session().select(0, 0);
        StepsView steps;
        controller.carryOut(row.input(controller), steps);
        EXPECT_EQ(steps.steps, row.steps);
    }
}

TEST_F(Controller, AnErrorIsThrownBeforeTheViewChangesAnything)
{
    Arrival arrival;
    controller.pasteArriving(arrival);
    ViewUpdate update = controller.pasteFailed(dirpad::editor::PasteFailure::NotReceived);
    // Set by hand to show that giving up the paste is carried out before the error is thrown,
    // while the later steps, such as settle, are not reached.
    update.dropPaste = true;
    StepsView steps;
    EXPECT_THROW(controller.carryOut(update, steps), dirpad::EInvalidOperation);
    EXPECT_EQ(steps.steps, "drop ");
    EXPECT_FALSE(controller.session().pasteInProgress());
}

} // namespace
