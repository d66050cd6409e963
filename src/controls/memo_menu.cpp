/*
 * Builds a fresh menu for each call, enables its items from the given state and returns once the
 * menu is up; the chosen command reaches `run` later, from the event loop.
 */
#include "controls/memo_menu.h"

#include "controls/call_handler.h"

#include <QMenu>

namespace dirpad::controls {

void popupEditingMenu(QWidget* parent, QPoint globalPos, EditingMenuState state,
    std::function<void(EditingCommand)> run)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MemoEditingMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString& text, bool enabled, EditingCommand command) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // Each item holds its own copy of `run`, since popup() returns before anything is chosen.
        // With `parent` as the context, the connection ends if that widget is destroyed first.
        QObject::connect(action, &QAction::triggered, parent,
            [run, command] { callHandler([&run, command] { run(command); }); });
    };
    add(QMenu::tr("&Undo"), state.canUndo, EditingCommand::Undo);
    menu->addSeparator();
    add(QMenu::tr("Cu&t"), state.selected, EditingCommand::Cut);
    add(QMenu::tr("&Copy"), state.selected, EditingCommand::Copy);
    add(QMenu::tr("&Paste"), state.pastable, EditingCommand::Paste);
    add(QMenu::tr("&Delete"), state.selected, EditingCommand::Delete);
    menu->addSeparator();
    add(QMenu::tr("Select &All"), state.hasText, EditingCommand::SelectAll);
    menu->popup(globalPos);
}

} // namespace dirpad::controls
