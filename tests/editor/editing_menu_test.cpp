// The memo's editing menu: the user's language read from a locale name, the items' texts in that
// language as bytes of the code page (English where the code page cannot hold them), their
// mnemonics, and which items apply.
#include "editor/editing_menu.h"
#include "support/locale_scope.h"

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

TEST(EditingMenu, utf8_holds_every_language)
{
    DIRPAD_USE_LOCALE("C.UTF-8");
    struct Row {
        MenuLanguage language;
        std::vector<std::string> texts;
    };
    const std::vector<Row> rows = {
        {MenuLanguage::English, kEnglish},
        {MenuLanguage::TraditionalChinese,
            {"復原(&U)", "剪下(&T)", "複製(&C)", "貼上(&P)", "刪除(&D)", "全選(&A)"}},
        {MenuLanguage::SimplifiedChinese,
            {"撤销(&U)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "全选(&A)"}},
        {MenuLanguage::Japanese,
            {"元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)",
                "すべて選択(&A)"}},
        {MenuLanguage::Korean,
            {"실행 취소(&U)", "잘라내기(&T)", "복사(&C)", "붙여넣기(&P)", "삭제(&D)",
                "모두 선택(&A)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.texts[0]);
        EXPECT_EQ(texts(row.language), row.texts);
    }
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
