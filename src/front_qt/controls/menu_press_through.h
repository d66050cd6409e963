// A press outside an open menu closes the menu and reaches the control under the pointer, as on
// Windows, where a popup menu's loop leaves that press for the window it lands on: a click on a
// file row while the menu is open selects the row, a click on "save" saves. Qt hands the press
// on by itself where the platform asks for it; elsewhere (X11) this does.
// And the arrow keys stop on a grayed item as they do in a Windows menu, where Qt's own style
// would pass over it to the next item that can be chosen; Return there closes the menu and
// chooses nothing.
#pragma once

class QMenu;

namespace dirpad::front_qt {

void passPressesThrough(QMenu* menu);
void stopOnGrayedItems(QMenu* menu);

} // namespace dirpad::front_qt
