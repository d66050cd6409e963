// What a screen reader sees of the file list: a list whose rows are the file names, each with
// "Press" as its default action, which opens the file as a double-click on its row does, and
// "Toggle", which selects it.
#pragma once

class TFileListBox;

namespace dirpad::front_qt {

// Makes the file list's accessible interface this one; once per program.
void installFileListAccessible();

// The rows were replaced: the interfaces of the old rows go.
void fileListRowsReplaced(TFileListBox* list);

} // namespace dirpad::front_qt
