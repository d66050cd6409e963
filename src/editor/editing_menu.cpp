/*
 * Builds the editor's context menu in the language of a locale and decides which commands are
 * enabled. A locale name is reduced to a language, which picks a row of texts; these are encoded
 * into the code page and paired with the commands by column. The functions keep no state, so the
 * caller passes in the language, code page and editor state each time.
 */
#include "editor/editing_menu.h"

#include "base/locale_text.h"

#include <array>
#include <cstddef>

namespace dirpad::editor {

namespace {

constexpr std::size_t kItems = 6;

// The order must match the columns of kTexts, because an item takes its command and its text by
// the same index.
constexpr std::array<EditingCommand, kItems> kCommands = {EditingCommand::Undo, EditingCommand::Cut,
    EditingCommand::Copy, EditingCommand::Paste, EditingCommand::Delete, EditingCommand::SelectAll};

// The texts in UTF-8, one row per language in the order of MenuLanguage, one column per command.
constexpr std::array<std::array<std::string_view, kItems>, 5> kTexts = {{
    {"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"},
    {"復原(&U)", "剪下(&T)", "複製(&C)", "貼上(&P)", "刪除(&D)", "全選(&A)"},
    {"撤销(&U)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "全选(&A)"},
    {"元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)", "すべて選択(&A)"},
    {"실행 취소(&U)", "잘라내기(&T)", "복사(&C)", "붙여넣기(&P)", "삭제(&D)", "모두 선택(&A)"},
}};

// Covers A to Z alone, so the result does not depend on the C locale in force.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The part of a locale name before its code set and modifier, lower-cased, "-" read as "_".
std::string languageAndRegion(std::string_view localeName)
{
    // "zh-TW.UTF-8" becomes "zh_tw". Without a "." or "@", find_first_of gives npos and substr
    // keeps the whole name.
    std::string name;
    for (const char c : localeName.substr(0, localeName.find_first_of(".@")))
        name.push_back(c == '-' ? '_' : asciiLower(c));
    return name;
}

// The texts of `language` in the code page, or nothing when one of them does not fit.
bool encodeAll(const std::array<std::string_view, kItems>& utf8, const CodePage& codePage,
    std::array<std::string, kItems>& out)
{
    for (std::size_t i = 0; i < kItems; ++i) {
        out[i].clear();
        for (const char32_t c : decodeUtf8(utf8[i])) {
            // On failure `out` is left partly filled; the clear() above lets a second call reuse
            // the same array.
            if (!codePage.appendChar(out[i], c))
                return false;
        }
    }
    return true;
}

} // namespace

MenuLanguage menuLanguageOfLocale(std::string_view localeName)
{
    const std::string name = languageAndRegion(localeName);
    const std::string_view language = std::string_view(name).substr(0, name.find('_'));
    if (language == "zh") {
        // The region starts after "zh_", at index 3. A bare "zh" has none and gets Simplified
        // Chinese.
        const std::string_view region = name.size() > 3 ? std::string_view(name).substr(3) : "";
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return MenuLanguage::TraditionalChinese;
        return MenuLanguage::SimplifiedChinese;
    }
    if (language == "ja")
        return MenuLanguage::Japanese;
    if (language == "ko")
        return MenuLanguage::Korean;
    // Also the answer for "C", "POSIX" and an empty name.
    return MenuLanguage::English;
}

std::vector<EditingMenuItem> editingMenuItems(MenuLanguage language, const CodePage& codePage)
{
    std::array<std::string, kItems> texts;
    // One text that does not fit sends the whole menu to English, so languages are never mixed.
    if (!encodeAll(kTexts[static_cast<std::size_t>(language)], codePage, texts))
        (void)encodeAll(kTexts[0], codePage, texts);
    std::vector<EditingMenuItem> items;
    items.reserve(kItems);
    for (std::size_t i = 0; i < kItems; ++i) {
        const EditingCommand command = kCommands[i];
        items.push_back({command, std::move(texts[i]),
            command == EditingCommand::Cut || command == EditingCommand::SelectAll});
    }
    return items;
}

bool editingCommandApplies(EditingCommand command, const EditingMenuState& state)
{
    switch (command) {
    case EditingCommand::Undo:
        return state.canUndo;
    case EditingCommand::Cut:
    case EditingCommand::Copy:
    case EditingCommand::Delete:
        return state.selected;
    case EditingCommand::Paste:
        return state.pastable;
    case EditingCommand::SelectAll:
        return state.hasText;
    }
    // Reached only with a value outside the enumerators, which is treated as disabled.
    return false;
}

} // namespace dirpad::editor
