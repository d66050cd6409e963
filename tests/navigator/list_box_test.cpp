// The file list's and the directory list's behaviour without a window: what each press, key and
// typed character selects, and which of the window's events it raises, over an in-memory file
// system.
#include "navigator/directory_list.h"
#include "navigator/file_list.h"
#include "navigator/list_box.h"
#include "support/fake_file_system.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dirpad;
using namespace dirpad::navigator;

namespace {

// What the window was told, in order.
class View final : public ListBoxView {
public:
    // The row goes into the text, so comparing the events checks which row was shown and also that
    // it was shown before the click or the opening that follows.
    void showSelected(std::size_t row) override { events.push_back("show " + std::to_string(row)); }
    void clicked() override { events.push_back("click"); }
    void opened() override { events.push_back("open"); }
    std::vector<std::string> events;
};

constexpr ListModifiers kPlain {};
// Designated initializers set one modifier and leave the others at their defaults, so a case that
// uses this tests that key alone.
constexpr ListModifiers kShift {.shift = true};
constexpr ListModifiers kControl {.control = true};
constexpr ListModifiers kAlt {.alt = true};

// A row of std::nullopt stands for a press that hits no entry, below the last row.
ListPress left(std::optional<std::size_t> row, ListModifiers modifiers = kPlain)
{
    return {.row = row, .button = ListButton::Left, .modifiers = modifiers};
}

// One row of a table: the selection to start from, the input, and what must hold afterwards. An
// empty event list is a check too: the window must not have been told anything.
struct Case {
    const char* name;
    std::optional<std::size_t> selectedBefore;
    // Takes the base ListControl, so the same kind of closure can drive either list's control.
    std::function<KeyTaken(ListControl&)> input;
    std::optional<std::size_t> selectedAfter;
    std::vector<std::string> events;
    // The default suits pointer input and the keys that a list takes; only a case whose key is
    // left to others spells out KeyTaken::No.
    KeyTaken taken = KeyTaken::Yes;
};

// A press has no KeyTaken to compare, so this returns the Yes that Case expects by default and
// run() can treat presses and keys alike.
KeyTaken pressed(ListControl& control, const ListPress& press)
{
    control.press(press);
    return KeyTaken::Yes;
}

KeyTaken doublePressed(ListControl& control, const ListPress& press)
{
    control.doublePress(press);
    return KeyTaken::Yes;
}

class ListBoxTest : public ::testing::Test {
protected:
    // The five files and the two subdirectories share one directory, so each list has to pick out
    // its own kind; the counts checked in prepare() depend on these names.
    ListBoxTest()
    {
        m_fs.addFiles("/d", {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"});
        m_fs.addDirectory("/d/sub1");
        m_fs.addDirectory("/d/sub2");
        m_fs.setWorkingDirectory("/d");
    }

    // Plays each case on a new list, view and control, so neither a selection nor a type-ahead
    // prefix carries over from the case before. The list type chooses the prepare() overload. Both
    // types must be named by the caller, since the parameter does not mention them.
    template <class List, class Control> void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            List list(m_fs, m_syntax);
            prepare(list);
            // Selected on the list itself before the view exists, so this step adds nothing to the
            // events that are compared below.
            list.select(c.selectedBefore);
            View view;
            Control control(list, view);
            EXPECT_EQ(c.input(control), c.taken);
            EXPECT_EQ(list.selected(), c.selectedAfter);
            EXPECT_EQ(view.events, c.events);
        }
    }

    // Leaves rows 0 to 4 holding a.txt to e.txt; the subdirectories must not be counted. The row
    // numbers in the file list's cases rest on this.
    static void prepare(FileList& list)
    {
        list.windowCreated();
        ASSERT_EQ(list.entries().size(), 5U);
    }
    static void prepare(DirectoryList& list)
    {
        list.rebuild();
        // The root, "d" (current), sub1, sub2.
        ASSERT_EQ(list.entries().size(), 4U);
    }

    // Must stay declared before m_fs, whose initializer uses it: members are initialized in the
    // order of their declaration.
    PathSyntax m_syntax = PathSyntax::posix(CodePage::current());
    dirpad::testing::FakeFileSystem m_fs {m_syntax};
};

TEST_F(ListBoxTest, TheFileListFollowsTheStandardListBox)
{
    // The press is captured by value because the closure is stored in the table and runs long
    // after this call has returned.
    const auto press = [](ListPress p) { return [p](ListControl& c) { return pressed(c, p); }; };
    const auto dpress
        = [](ListPress p) { return [p](ListControl& c) { return doublePressed(c, p); }; };
    const auto key = [](ListKey k, ListModifiers m) {
        // Three rows are shown, so a page is two entries: Page Down from row 0 lands on row 2.
        return [k, m](ListControl& c) { return c.key(k, m, 3); };
    };
    const auto action = [](ListActionKey k, ListModifiers m) {
        return [k, m](ListControl& c) { return c.actionKey(k, m, 1000); };
    };
    // A selection made by input gives "show" and then "click", even when the row was selected
    // already, while a move that cannot happen, such as Up at row 0, gives no event but is still
    // taken. Opening adds "open" last.
    const std::vector<Case> cases = {
        {"a click on an entry selects it", 1, press(left(3)), 3, {"show 3", "click"}},
        {"a click on the selected entry selects it again", 1, press(left(1)), 1,
            {"show 1", "click"}},
        {"a click below the last row keeps the selection", 1, press(left(std::nullopt)), 1, {}},
        {"a right click selects nothing", 1,
            press({.row = 3, .button = ListButton::Right, .modifiers = kPlain}), 1, {}},
        {"a middle click selects nothing", 1,
            press({.row = 3, .button = ListButton::Middle, .modifiers = kPlain}), 1, {}},
        {"a Ctrl click selects nothing", 1, press(left(3, kControl)), 1, {}},
        {"a Shift click selects nothing", 1, press(left(3, kShift)), 1, {}},
        {"a double-click selects the entry and opens it", 1, dpress(left(2)), 2,
            {"show 2", "click", "open"}},
        {"a double-click below the rows opens the selected entry", 1, dpress(left(std::nullopt)), 1,
            {"open"}},
        {"a double-click below the rows with nothing selected opens anyway", std::nullopt,
            dpress(left(std::nullopt)), std::nullopt, {"open"}},
        {"a right double-click does nothing", 1,
            dpress({.row = 2, .button = ListButton::Right, .modifiers = kPlain}), 1, {}},
        {"Left moves up", 2, key(ListKey::Left, kPlain), 1, {"show 1", "click"}},
        {"Right moves down", 2, key(ListKey::Right, kPlain), 3, {"show 3", "click"}},
        {"Shift+Right moves down", 2, key(ListKey::Right, kShift), 3, {"show 3", "click"}},
        {"Shift+Left moves up", 2, key(ListKey::Left, kShift), 1, {"show 1", "click"}},
        {"Ctrl+Down moves down", 2, key(ListKey::Down, kControl), 3, {"show 3", "click"}},
        {"Down with nothing selected selects the first", std::nullopt, key(ListKey::Down, kPlain),
            0, {"show 0", "click"}},
        {"Page Down moves by the rows shown less one", 0, key(ListKey::PageDown, kPlain), 2,
            {"show 2", "click"}},
        {"Up at the top changes nothing", 0, key(ListKey::Up, kPlain), 0, {}},
        {"Alt+Down is not the list's", 2, key(ListKey::Down, kAlt), 2, {}, KeyTaken::No},
        {"Return opens the selected entry", 2, action(ListActionKey::Return, kPlain), 2, {"open"}},
        {"Return with nothing selected opens nothing", std::nullopt,
            action(ListActionKey::Return, kPlain), std::nullopt, {}},
        {"Shift+Return is not the list's", 2, action(ListActionKey::Return, kShift), 2, {},
            KeyTaken::No},
        {"Ctrl+Return is not the list's", 2, action(ListActionKey::Return, kControl), 2, {},
            KeyTaken::No},
        {"Escape is not the list's", 2, action(ListActionKey::Escape, kPlain), 2, {}, KeyTaken::No},
        {"Backspace with an empty prefix selects the first", 3,
            action(ListActionKey::Backspace, kPlain), 0, {"show 0", "click"}},
        {"a typed character selects the first entry it begins", 0,
            [](ListControl& c) {
                // The capital must find d.txt, row 3, so the match ignores case.
                c.type("D", 1000);
                return KeyTaken::Yes;
            },
            3, {"show 3", "click"}},
        {"a character the code page cannot hold changes nothing", 0,
            [](ListControl& c) {
                // The empty string is how such a character reaches the control; row 0 stays
                // selected and no event is raised.
                c.type("", 1000);
                return KeyTaken::Yes;
            },
            0, {}},
    };
    run<FileList, FileListControl>(cases);
}

// Differs from the file list in several ways: a double-click ignores the row under it, so one on
// row 3 with row 1 selected opens row 1 without "show" or "click"; Shift+Return opens; and Escape
// is taken, though it changes nothing visible.
TEST_F(ListBoxTest, TheDirectoryListChoosesByEveryClickAndOpensByDoubleClickOrReturn)
{
    const auto press = [](ListPress p) { return [p](ListControl& c) { return pressed(c, p); }; };
    const auto dpress
        = [](ListPress p) { return [p](ListControl& c) { return doublePressed(c, p); }; };
    const auto action = [](ListActionKey k, ListModifiers m) {
        return [k, m](ListControl& c) { return c.actionKey(k, m, 1000); };
    };
    // Rows here are 0 for the root, 1 for the current "d", 2 for sub1 and 3 for sub2.
    const std::vector<Case> cases = {
        {"a click on an entry chooses it", 1, press(left(2)), 2, {"show 2", "click"}},
        {"a click on the selected entry chooses it again", 1, press(left(1)), 1,
            {"show 1", "click"}},
        {"a click below the rows keeps the selection", 1, press(left(std::nullopt)), 1, {}},
        {"a Ctrl click chooses nothing", 1, press(left(2, kControl)), 1, {}},
        {"a double-click opens the selected entry, not the one under it", 1, dpress(left(3)), 1,
            {"open"}},
        {"a Shift double-click opens nothing", 1, dpress(left(3, kShift)), 1, {}},
        {"Shift+Down moves down", 1, [](ListControl& c) { return c.key(ListKey::Down, kShift, 3); },
            2, {"show 2", "click"}},
        {"Return opens the selected entry", 2, action(ListActionKey::Return, kPlain), 2, {"open"}},
        {"Shift+Return opens it too", 2, action(ListActionKey::Return, kShift), 2, {"open"}},
        {"Ctrl+Return is not the list's", 2, action(ListActionKey::Return, kControl), 2, {},
            KeyTaken::No},
        {"Escape joins the prefix and selects nothing", 2, action(ListActionKey::Escape, kPlain), 2,
            {}},
        {"Backspace with an empty prefix selects the root", 2,
            action(ListActionKey::Backspace, kPlain), 0, {"show 0", "click"}},
    };
    run<DirectoryList, DirectoryListControl>(cases);
}

TEST(ListRows, RowsShownAndTheRowUnderAPoint)
{
    // Only whole rows count: 100 / 16 is 6, and the 4 pixels left over show no further row.
    EXPECT_EQ(rowsShown(100, 16), 6U);
    EXPECT_EQ(rowsShown(15, 16), 0U);
    // A negative height must give zero and not wrap round to a huge unsigned count.
    EXPECT_EQ(rowsShown(-4, 16), 0U);
    EXPECT_EQ(rowsShown(10, 0), 10U) << "a height of none counts as one pixel";
    // The arguments are the point's y, the first row in view, the row height and the number of
    // entries.
    EXPECT_EQ(rowAt(0, 0, 16, 5), 0U);
    EXPECT_EQ(rowAt(16, 0, 16, 5), 1U);
    // Pixel 79 is the last one of row 4, as 79 / 16 is 4; pixel 80 would be row 5, which a list of
    // five entries does not have.
    EXPECT_EQ(rowAt(79, 0, 16, 5), 4U);
    EXPECT_EQ(rowAt(80, 0, 16, 5), std::nullopt) << "below the last row";
    // 20 / 16 is 1, and three rows scrolled away make it row 4. At 40 the sum is 2 + 3 = 5, past
    // the end.
    EXPECT_EQ(rowAt(20, 3, 16, 5), 4U) << "scrolled by three rows";
    EXPECT_EQ(rowAt(40, 3, 16, 5), std::nullopt);
    // Integer division rounds towards zero, so -1 / 16 would be row 0; a point above the list has
    // to be ruled out before dividing.
    EXPECT_EQ(rowAt(-1, 0, 16, 5), std::nullopt);
    EXPECT_EQ(rowAt(0, 0, 16, 0), std::nullopt) << "an empty list";
}

} // namespace
