// The memo's keys in Win32's terms: a virtual-key code named in the editor's neutral key codes,
// and the modifiers held, for the editor's one key table.
#pragma once

#include "editor/editor_keys.h"

#include <windows.h>

namespace dirpad::front_win32 {

[[nodiscard]] editor::EditorKey editorKeyOf(WPARAM key);
// The modifiers held while a key goes down.
[[nodiscard]] editor::KeyModifiers heldModifiers();

} // namespace dirpad::front_win32
