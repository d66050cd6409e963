#include "controls/memo_keys.h"

#include "controls/control_window.h"

namespace dirpad::front_win32 {

editor::EditorKey editorKeyOf(WPARAM key)
{
    using editor::EditorKey;
    switch (key) {
    case VK_LEFT:
        return EditorKey::Left;
    case VK_RIGHT:
        return EditorKey::Right;
    case VK_UP:
        return EditorKey::Up;
    case VK_DOWN:
        return EditorKey::Down;
    case VK_PRIOR:
        return EditorKey::PageUp;
    case VK_NEXT:
        return EditorKey::PageDown;
    case VK_HOME:
        return EditorKey::Home;
    case VK_END:
        return EditorKey::End;
    case VK_RETURN:
        return EditorKey::Return;
    case VK_BACK:
        return EditorKey::Backspace;
    case VK_DELETE:
        return EditorKey::Delete;
    case VK_INSERT:
        return EditorKey::Insert;
    case VK_ESCAPE:
        return EditorKey::Escape;
    case 'A':
        return EditorKey::A;
    case 'C':
        return EditorKey::C;
    case 'V':
        return EditorKey::V;
    case 'X':
        return EditorKey::X;
    case 'Y':
        return EditorKey::Y;
    case 'Z':
        return EditorKey::Z;
    default:
        return EditorKey::Other;
    }
}

editor::KeyModifiers heldModifiers()
{
    return {.shift = keyDown(VK_SHIFT), .ctrl = keyDown(VK_CONTROL), .alt = keyDown(VK_MENU)};
}

} // namespace dirpad::front_win32
