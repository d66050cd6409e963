/*
 * Builds a menu from the editor's item list, enables the commands that apply to the given state,
 * and shows it without waiting for a choice.
 */
#include "controls/memo_menu.h"

#include "base/code_page.h"
#include "controls/call_handler.h"
#include "controls/menu_press_through.h"
#include "controls/qt_text.h"
#include "platform/system_text.h"

#include <QMenu>

namespace dirpad::front_qt {

void popupEditingMenu(QWidget* parent, QPoint globalPos, EditingMenuState state,
    std::function<void(EditingCommand)> run)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MemoEditingMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    passPressesThrough(menu);
    stopOnGrayedItems(menu);
    // The same page is used to ask for the items and to decode their text, so the two must not
    // differ.
    const CodePage codePage = CodePage::current();
    const auto language = editor::menuLanguageOfLocale(platform::userInterfaceLocale());
    for (const editor::EditingMenuItem& item : editor::editingMenuItems(language, codePage)) {
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(toQString(item.text, codePage));
        action->setEnabled(editor::editingCommandApplies(item.command, state));
        // popup returns at once, so the handler keeps its own copies of run and the command. With
        // parent as context, the connection ends when parent is destroyed.
        QObject::connect(action, &QAction::triggered, parent,
            [run, command = item.command] { callHandler([&run, command] { run(command); }); });
    }
    menu->popup(globalPos);
}

} // namespace dirpad::front_qt
