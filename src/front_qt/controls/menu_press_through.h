// A press outside an open menu closes the menu and reaches the control under the pointer, as on
// Windows, where a popup menu's loop leaves that press for the window it lands on: a click on a
// file row while the menu is open selects the row, a click on "save" saves. Qt hands the press
// on by itself where the platform asks for it; elsewhere (X11) this does.
#pragma once

class QMenu;

namespace dirpad::front_qt {

void passPressesThrough(QMenu* menu);

} // namespace dirpad::front_qt
