// The memo's editing menu: its items in order, their texts with the mnemonic marked by "&" in the
// user's language, and which of them apply. Both front ends build their menu from here.
#pragma once

#include "base/code_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace dirpad::editor {

enum class EditingCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// The languages that the menu speaks; any other speaks English.
enum class MenuLanguage { English, TraditionalChinese, SimplifiedChinese, Japanese, Korean };

// The language of a locale name as the system gives it ("zh_TW.BIG5", "ja_JP.UTF-8", "ko",
// "C"): Chinese by its region (Taiwan, Hong Kong and Macau write Traditional characters).
[[nodiscard]] MenuLanguage menuLanguageOfLocale(std::string_view localeName);

struct EditingMenuState {
    bool canUndo = false;
    bool selected = false;
    bool pastable = false;
    bool hasText = false;
};

struct EditingMenuItem {
    EditingCommand command = EditingCommand::Undo;
    std::string text; // bytes in the code page; "&" marks the mnemonic
    bool separatorBefore = false;
};

// The items in `language`, as bytes in `codePage`; in English when the code page cannot hold
// one of that language's texts.
[[nodiscard]] std::vector<EditingMenuItem> editingMenuItems(
    MenuLanguage language, const CodePage& codePage);

// Whether `command` applies in `state`: Undo after an edit, Cut, Copy and Delete on a
// selection, Paste with text on the clipboard, Select All on a text that is not empty.
[[nodiscard]] bool editingCommandApplies(EditingCommand command, const EditingMenuState& state);

} // namespace dirpad::editor
