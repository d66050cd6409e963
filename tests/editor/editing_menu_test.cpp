// The memo's editing menu: the user's language read from a locale name, the items' texts in that
// language as bytes of the code page (English where the code page cannot hold them), their
// mnemonics, and which items apply.
#include "editor/editing_menu.h"
#include "support/locale_scope.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dirpad;
using namespace dirpad::editor;

namespace {

// Checks which language a locale name gives, what texts and order the menu's items have, and which
// items apply in a given state. The texts are made for the code page in force, so texts() can give
// other bytes under another locale, and the tests that compare texts name a locale before they
// call it. The last two tests name none, because order, mnemonics, separators and commands must
// hold whichever texts come back.
std::vector<std::string> texts(MenuLanguage language)
{
    std::vector<std::string> out;
    for (const EditingMenuItem& item : editingMenuItems(language, CodePage::current()))
        out.push_back(item.text);
    return out;
}

// Serves both as the English menu and as the expected fallback. It is compared as a whole list, so
// a menu of mixed languages fails: Big5 can hold 剪切 and 削除, yet the menus they belong to must come
// back fully in English.
const std::vector<std::string> kEnglish
    = {"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"};

TEST(EditingMenu, language_of_a_locale_name)
{
    struct Row {
        const char* locale;
        MenuLanguage language;
    };
    // What follows the dot or the @ must not change the answer, and the language may be followed
    // by an underscore or a hyphen. For Chinese the region or script picks the menu. jam_JM guards
    // against matching on the first two letters alone, which would take it for ja.
    const std::vector<Row> rows = {
        {"zh_TW.BIG5", MenuLanguage::TraditionalChinese},
        {"zh_HK.UTF-8", MenuLanguage::TraditionalChinese},
        {"zh_TW", MenuLanguage::TraditionalChinese},
        {"zh-Hant", MenuLanguage::TraditionalChinese},
        {"zh_CN.GB18030", MenuLanguage::SimplifiedChinese},
        {"zh_SG", MenuLanguage::SimplifiedChinese},
        {"ja_JP.eucJP", MenuLanguage::Japanese},
        {"ko_KR.EUC-KR", MenuLanguage::Korean},
        {"ko", MenuLanguage::Korean},
        {"en_US.UTF-8", MenuLanguage::English},
        {"de_DE@euro", MenuLanguage::English},
        {"C", MenuLanguage::English},
        {"", MenuLanguage::English},
        {"jam_JM", MenuLanguage::English},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(menuLanguageOfLocale(row.locale), row.language);
    }
}

TEST(EditingMenu, big5_holds_traditional_chinese_and_falls_back_to_english_for_the_rest)
{
    DIRPAD_USE_LOCALE("zh_TW.BIG5");
    const std::vector<std::string> traditional = texts(MenuLanguage::TraditionalChinese);
    ASSERT_EQ(traditional.size(), 6U);
    // The bytes are spelled out because this source is UTF-8: each of these characters takes two
    // bytes in Big5, and the mnemonic follows in plain ASCII.
    EXPECT_EQ(traditional[0], "\xB4\x5F\xAD\xEC(&U)"); // 復原
    EXPECT_EQ(traditional[5], "\xA5\xFE\xBF\xEF(&A)"); // 全選
    for (const MenuLanguage language : {MenuLanguage::English, MenuLanguage::SimplifiedChinese,
             MenuLanguage::Japanese, MenuLanguage::Korean}) {
        SCOPED_TRACE(static_cast<int>(language));
        EXPECT_EQ(texts(language), kEnglish);
    }
}

// Whether `c` belongs to the script that `language` writes its menu in: the Han ideographs for
// Chinese, with the kana for Japanese, and the Hangul syllables and the space for Korean.
bool inScriptOf(MenuLanguage language, char32_t c)
{
    const bool han = c >= 0x4E00 && c <= 0x9FFF;
    const bool kana = c >= 0x3040 && c <= 0x30FF;
    switch (language) {
    case MenuLanguage::English:
        return c >= 0x20 && c < 0x7F;
    case MenuLanguage::TraditionalChinese:
    case MenuLanguage::SimplifiedChinese:
        return han;
    case MenuLanguage::Japanese:
        return han || kana;
    case MenuLanguage::Korean:
        return c == U' ' || (c >= 0xAC00 && c <= 0xD7A3);
    }
    return false;
}

// The characters of `text` in the current code page; a byte that decodes to none fails the test.
std::u32string decoded(const std::string& text)
{
    const CodePage page = CodePage::current();
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const CodePageChar c = page.decodeAt(text, i);
        EXPECT_TRUE(c.valid()) << "byte " << i << " of " << text;
        out.push_back(c.code());
        i += c.bytes();
    }
    return out;
}

// In UTF-8 every language keeps its own texts: each item is the language's words in its own
// script, then the English item's mnemonic letter as "(&X)"; no two items of a language share
// their words, and the Traditional and the Simplified Chinese words differ item by item.
TEST(EditingMenu, utf8_holds_every_language)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    ASSERT_EQ(texts(MenuLanguage::English), kEnglish);
    std::vector<std::u32string> traditionalWords;
    std::vector<std::u32string> simplifiedWords;
    for (const MenuLanguage language : {MenuLanguage::TraditionalChinese,
             MenuLanguage::SimplifiedChinese, MenuLanguage::Japanese, MenuLanguage::Korean}) {
        SCOPED_TRACE(static_cast<int>(language));
        const std::vector<std::string> items = texts(language);
        ASSERT_EQ(items.size(), kEnglish.size());
        std::vector<std::u32string> words;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i]);
            const std::size_t amp = kEnglish[i].find('&');
            ASSERT_NE(amp, std::string::npos);
            const char letter = static_cast<char>(kEnglish[i][amp + 1] & ~0x20);
            const std::string mnemonic = std::string("(&") + letter + ")";
            ASSERT_TRUE(items[i].ends_with(mnemonic)) << mnemonic;
            const std::u32string word = decoded(items[i].substr(0, items[i].size() - 4));
            ASSERT_FALSE(word.empty());
            for (const char32_t c : word)
                EXPECT_TRUE(inScriptOf(language, c)) << "U+" << std::hex << std::uint32_t {c};
            EXPECT_EQ(std::count(words.begin(), words.end(), word), 0);
            words.push_back(word);
        }
        if (language == MenuLanguage::TraditionalChinese)
            traditionalWords = words;
        if (language == MenuLanguage::SimplifiedChinese)
            simplifiedWords = words;
    }
    ASSERT_EQ(traditionalWords.size(), simplifiedWords.size());
    for (std::size_t i = 0; i < traditionalWords.size(); ++i)
        EXPECT_NE(traditionalWords[i], simplifiedWords[i]) << "item " << i;
}

// Each language's texts are held by the legacy code set of its own locale, as the C library
// converts them, and Korean is not held by the Japanese one. A locale that is not installed
// here is passed over.
TEST(EditingMenu, each_language_fits_the_code_set_of_its_own_locale)
{
    struct Row {
        const char* locale;
        MenuLanguage language;
        bool held;
    };
    const Row rows[] = {
        {"zh_TW.BIG5", MenuLanguage::TraditionalChinese, true},
        {"zh_CN.GBK", MenuLanguage::SimplifiedChinese, true},
        {"ja_JP.EUC-JP", MenuLanguage::Japanese, true},
        {"ko_KR.EUC-KR", MenuLanguage::Korean, true},
        {"ja_JP.EUC-JP", MenuLanguage::Korean, false},
    };
    int checked = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const dirpad::testing::LocaleScope locale(row.locale);
        if (!locale.ok())
            continue;
        ++checked;
        const std::vector<std::string> items = texts(row.language);
        ASSERT_EQ(items.size(), kEnglish.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i] != kEnglish[i], row.held) << items[i];
    }
    if (checked == 0)
        GTEST_SKIP() << "none of the legacy CJK locales is installed";
}

TEST(EditingMenu, items_keep_their_order_mnemonics_and_separators_in_every_language)
{
    const std::vector<EditingCommand> commands
        = {EditingCommand::Undo, EditingCommand::Cut, EditingCommand::Copy, EditingCommand::Paste,
            EditingCommand::Delete, EditingCommand::SelectAll};
    const std::string mnemonics = "utcpda";
    for (const MenuLanguage language : {MenuLanguage::English, MenuLanguage::TraditionalChinese,
             MenuLanguage::SimplifiedChinese, MenuLanguage::Japanese, MenuLanguage::Korean}) {
        const auto items = editingMenuItems(language, CodePage::current());
        ASSERT_EQ(items.size(), commands.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].text);
            EXPECT_EQ(items[i].command, commands[i]);
            const std::size_t amp = items[i].text.find('&');
            ASSERT_NE(amp, std::string::npos);
            ASSERT_LT(amp + 1, items[i].text.size());
            // Setting bit 0x20 turns an ASCII capital into its small letter and leaves a small one
            // alone: 'U' is 0x55 and becomes 0x75, while the t of "Cu&t" stays 0x74.
            EXPECT_EQ(items[i].text[amp + 1] | 0x20, mnemonics[i]);
            // Separators stand before Cut and before Select All, which gives the groups Undo, Cut
            // to Delete, and Select All.
            EXPECT_EQ(items[i].separatorBefore, i == 1 || i == 5);
        }
    }
}

TEST(EditingMenu, which_items_apply)
{
    struct Row {
        EditingMenuState state;
        std::vector<bool> applies; // Undo, Cut, Copy, Paste, Delete, Select All
    };
    // Read across the rows, the first flag goes with Undo, the second with Cut, Copy and Delete,
    // the third with Paste and the fourth with Select All.
    const std::vector<Row> rows = {
        {{false, false, false, false}, {false, false, false, false, false, false}},
        {{true, false, false, true}, {true, false, false, false, false, true}},
        {{false, true, false, true}, {false, true, true, false, true, true}},
        {{false, false, true, false}, {false, false, false, true, false, false}},
    };
    for (const Row& row : rows) {
        std::vector<bool> applies;
        for (const EditingMenuItem& item :
            editingMenuItems(MenuLanguage::English, CodePage::current()))
            applies.push_back(editingCommandApplies(item.command, row.state));
        EXPECT_EQ(applies, row.applies);
    }
}

} // namespace
