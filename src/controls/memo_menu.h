// The memo's editing menu, shown on a right-click: its items, which of them apply, and the
// command that each runs, through the hook that hands a handler's errors to the application.
#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace dirpad::controls {

enum class EditingCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

struct EditingMenuState {
    bool canUndo = false;
    bool selected = false;
    bool pastable = false;
    bool hasText = false;
};

// Pops the menu up at `globalPos` as a child of `parent`; it deletes itself when it closes.
void popupEditingMenu(QWidget* parent, QPoint globalPos, EditingMenuState state,
    std::function<void(EditingCommand)> run);

} // namespace dirpad::controls
