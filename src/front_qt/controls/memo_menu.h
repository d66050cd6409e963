// The memo's editing menu, shown on a right-click: the core's items in the user's language, which
// of them apply, and the command that each runs, through the hook that hands a handler's errors
// to the application.
#pragma once

#include "editor/editing_menu.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace dirpad::front_qt {

using editor::EditingCommand;
using editor::EditingMenuState;

// Pops the menu up at `globalPos` as a child of `parent`; it deletes itself when it closes.
void popupEditingMenu(QWidget* parent, QPoint globalPos, EditingMenuState state,
    std::function<void(EditingCommand)> run);

} // namespace dirpad::front_qt
