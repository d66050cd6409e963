// The editor's one key table, which both programs ask: each key with its modifiers and the
// meaning it has, and how far a page key scrolls the view before the caret moves.
#include "editor/editor_keys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using dirpad::editor::EditorKey;
using dirpad::editor::Extend;
using dirpad::editor::KeyModifiers;
using dirpad::editor::MemoAction;
using dirpad::editor::MemoKey;
using dirpad::editor::Move;

// Checks the two steps of a key's way: memoKeyOf turns key, modifiers and typed text into a
// MemoKey, and pageScrollLines takes such a MemoKey with the number of rows in view and gives a
// signed distance to scroll. Both are tested as tables of input and expected result, without a
// window, and the constants and moves() keep the rows short. An empty MemoKey in a row means that
// the memo does nothing with the key.
constexpr KeyModifiers kNone {};
constexpr KeyModifiers kShift {.shift = true};
constexpr KeyModifiers kCtrl {.ctrl = true};
constexpr KeyModifiers kAlt {.alt = true};
// Designated initializers must follow the order of the members, so shift is named before ctrl.
constexpr KeyModifiers kCtrlShift {.shift = true, .ctrl = true};
constexpr KeyModifiers kMeta {.meta = true};

// Builds the expected value for a caret movement, which needs all three fields; rows for commands
// such as Undo name the action and leave the other two at their defaults.
MemoKey moves(Move move, Extend extend = Extend::No)
{
    return {MemoAction::Move, move, extend};
}

TEST(EditorKeys, table)
{
    struct Row {
        const char* name;
        EditorKey key;
        KeyModifiers modifiers;
        std::u32string text;
        MemoKey means;
    };
    // The text alone does not decide the meaning: Ctrl+Z brings U+001A and still undoes, Return
    // and Backspace bring control characters and keep their own actions, and Alt+A brings a letter
    // yet types nothing. Shift extends a movement, turns Delete into Cut and Insert into Paste,
    // and leaves Return as it is.
    const std::vector<Row> rows = {
        {"ctrl z undoes", EditorKey::Z, kCtrl, U"\x1a", {MemoAction::Undo}},
        {"alt backspace undoes", EditorKey::Backspace, kAlt, U"", {MemoAction::Undo}},
        {"ctrl y redoes", EditorKey::Y, kCtrl, U"", {MemoAction::Redo}},
        {"ctrl shift z redoes", EditorKey::Z, kCtrlShift, U"", {MemoAction::Redo}},
        {"ctrl x cuts", EditorKey::X, kCtrl, U"", {MemoAction::Cut}},
        {"shift delete cuts", EditorKey::Delete, kShift, U"", {MemoAction::Cut}},
        {"ctrl c copies", EditorKey::C, kCtrl, U"", {MemoAction::Copy}},
        {"ctrl insert copies", EditorKey::Insert, kCtrl, U"", {MemoAction::Copy}},
        {"ctrl v pastes", EditorKey::V, kCtrl, U"", {MemoAction::Paste}},
        {"shift insert pastes", EditorKey::Insert, kShift, U"", {MemoAction::Paste}},
        {"ctrl a selects all", EditorKey::A, kCtrl, U"", {MemoAction::SelectAll}},
        {"return breaks the line", EditorKey::Return, kNone, U"\r", {MemoAction::NewLine}},
        {"shift return breaks the line too", EditorKey::Return, kShift, U"\r",
            {MemoAction::NewLine}},
        {"ctrl return is the window's", EditorKey::Return, kCtrl, U"", {}},
        {"backspace", EditorKey::Backspace, kNone, U"\b", {MemoAction::Backspace}},
        {"delete", EditorKey::Delete, kNone, U"\x7f", {MemoAction::Delete}},
        {"ctrl delete is the window's", EditorKey::Delete, kCtrl, U"", {}},
        {"left", EditorKey::Left, kNone, U"", moves(Move::CharacterLeft)},
        {"ctrl left goes by words", EditorKey::Left, kCtrl, U"", moves(Move::WordLeft)},
        {"ctrl shift right selects a word", EditorKey::Right, kCtrlShift, U"",
            moves(Move::WordRight, Extend::Yes)},
        {"up", EditorKey::Up, kNone, U"", moves(Move::LineUp)},
        {"shift down selects", EditorKey::Down, kShift, U"", moves(Move::LineDown, Extend::Yes)},
        {"page up", EditorKey::PageUp, kNone, U"", moves(Move::PageUp)},
        {"shift page down selects", EditorKey::PageDown, kShift, U"",
            moves(Move::PageDown, Extend::Yes)},
        {"home", EditorKey::Home, kNone, U"", moves(Move::LineStart)},
        {"ctrl end goes to the text's end", EditorKey::End, kCtrl, U"", moves(Move::DocumentEnd)},
        {"alt with an arrow is the window's", EditorKey::Left, kAlt, U"", {}},
        {"meta with an arrow is the window's", EditorKey::Left, kMeta, U"", {}},
        {"a letter types", EditorKey::A, kNone, U"a", {MemoAction::Type}},
        {"a capital types", EditorKey::A, kShift, U"A", {MemoAction::Type}},
        {"another key with text types", EditorKey::Other, kNone, U"\u5b57", {MemoAction::Type}},
        {"alt with a letter is a mnemonic", EditorKey::A, kAlt, U"a", {}},
        {"a control character types nothing", EditorKey::Other, kNone, U"\t", {}},
        {"a key without text is the window's", EditorKey::Other, kNone, U"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MemoKey key = dirpad::editor::memoKeyOf(row.key, row.modifiers, row.text);
        // Compared as numbers first, so that a wrong action is easy to read in the failure; the
        // next check covers the move and the extend too.
        EXPECT_EQ(static_cast<int>(key.action), static_cast<int>(row.means.action));
        EXPECT_EQ(key, row.means);
    }
}

TEST(EditorKeys, page_keys_scroll_the_view_a_page_first)
{
    struct Row {
        const char* name;
        MemoKey key;
        std::uint64_t pageRows;
        std::int64_t lines;
    };
    // The distance is pageRows with the sign of the direction, whether or not the selection is
    // extended: 17 rows give 17 down and -17 up. Zero rows count as one, since a page key would
    // otherwise scroll nothing in a very low view.
    const std::vector<Row> rows = {
        {"page down", moves(Move::PageDown), 17, 17},
        {"page up", moves(Move::PageUp, Extend::Yes), 17, -17},
        {"a view without a whole row still pages by one", moves(Move::PageDown), 0, 1},
        {"another move scrolls nothing itself", moves(Move::LineDown), 17, 0},
        {"a command scrolls nothing", {MemoAction::Paste}, 17, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::editor::pageScrollLines(row.key, row.pageRows), row.lines);
    }
}

} // namespace
