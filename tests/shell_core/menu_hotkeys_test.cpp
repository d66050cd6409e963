/*
 * Checks how menu captions get their mnemonic letters. An East Asian code page appends a letter in
 * brackets, while others mark a free letter within the caption itself. The code page follows the
 * locale, so each test sets its locale before asking for the current page.
 */
#include "shell_core/menu_hotkeys.h"
#include "support/locale_scope.h"

#include <gtest/gtest.h>

namespace {

using Captions = std::vector<std::string>;

// The two lists match by position: shown[i] is what captions[i] becomes, and a caption's result
// can depend on the others in its list.
struct HotkeyCase {
    const char* name;
    Captions captions;
    Captions shown;
};

class MenuHotkeys : public ::testing::Test { };

TEST_F(MenuHotkeys, east_asian_system_appends_Y_and_Z)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    // 存檔 and 離開 in Big5.
    const std::string save = "\xA6\x73\xC0\xC9";
    const std::string quit = "\xC2\xF7\xB6\x7D";
    dirpad::CodePage page = dirpad::CodePage::current();
    // Without an East Asian page the bracketed letters below would not be the expected form, so
    // the test stops here.
    ASSERT_TRUE(page.isEastAsian());
    Captions shown = dirpad::shell_core::withAutoHotkeys({save, quit}, page);
    EXPECT_EQ(shown, (Captions {save + "(&Y)", quit + "(&Z)"}));
    // The captions keep their mnemonics: opening the menu again adds nothing.
    EXPECT_EQ(dirpad::shell_core::withAutoHotkeys(shown, page), shown);
}

TEST_F(MenuHotkeys, western_system)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    // Letters are handed out in order, without regard to case. Save takes S, so Stop moves on to
    // t; x takes X, and the caption X has no other letter left and stays unmarked.
    const HotkeyCase cases[] = {
        {"chinese captions stay without", {"存檔", "離開"}, {"存檔", "離開"}},
        {"own letters", {"Save", "Exit"}, {"&Save", "&Exit"}},
        {"letter taken moves on", {"Save", "Stop"}, {"&Save", "S&top"}},
        {"existing mnemonic is kept and reserved", {"&Tab", "Top"}, {"&Tab", "T&op"}},
        {"double ampersand is no mnemonic", {"a&&b"}, {"&a&&b"}},
        {"lower case compared in upper case", {"x", "X"}, {"&x", "X"}},
    };
    dirpad::CodePage page = dirpad::CodePage::current();
    for (const HotkeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dirpad::shell_core::withAutoHotkeys(row.captions, page), row.shown);
    }
}

TEST_F(MenuHotkeys, has_mnemonic)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    dirpad::CodePage page = dirpad::CodePage::current();
    EXPECT_TRUE(dirpad::shell_core::hasMnemonic("&Save", page));
    EXPECT_TRUE(dirpad::shell_core::hasMnemonic("存檔(&Y)", page));
    EXPECT_FALSE(dirpad::shell_core::hasMnemonic("a&&b", page));
    // An ampersand needs a character after it to mark.
    EXPECT_FALSE(dirpad::shell_core::hasMnemonic("trailing&", page));
    EXPECT_FALSE(dirpad::shell_core::hasMnemonic("存檔", page));
}

} // namespace
