// The directory list's and the file list's behaviour as single-selection list boxes, without a
// window: what a key, a typed character, a click and a double-click do, taken in once for both
// toolkits. A window maps its events to these calls (the row under the pointer, or none below
// the last row) and shows what the view is told.
#pragma once

#include "navigator/list_keys.h"
#include "navigator/type_ahead.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dirpad::navigator {

class DirectoryList;
class FileList;

// The modifier keys held with a key or a click.
struct ListModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

enum class ListButton { Left, Middle, Right };

// A press of a mouse button in a list: the row under the pointer (none below the last row, or in
// an empty list), the button and the modifiers.
struct ListPress {
    std::optional<std::size_t> row;
    ListButton button = ListButton::Left;
    ListModifiers modifiers;
};

// Whether the list took a key, or it goes on to the window's ordinary handling (Tab, Alt keys).
enum class KeyTaken { Yes, No };

// What a list tells its window.
class ListBoxView {
public:
    virtual ~ListBoxView() = default;
    // `row` is now the selected row: shown in the highlight, with the focus, scrolled into view.
    virtual void showSelected(std::size_t row) = 0;
    // The user chose the selected entry (by a click, a key or type-ahead): OnClick.
    virtual void clicked() = 0;
    // The user asked for the selected entry to be opened (a double-click, Return).
    virtual void opened() = 0;
};

// The rows a page key moves by: those that fit whole in the list's client height.
[[nodiscard]] std::size_t rowsShown(int clientHeight, int rowHeight);
// The row at `y` pixels from the client area's top, when the first row shown is `topRow`: none
// above the rows or below the last of `count`.
[[nodiscard]] std::optional<std::size_t> rowAt(
    int y, std::size_t topRow, int rowHeight, std::size_t count);

// The keys of a list that do more than move the selection.
enum class ListActionKey { Return, Escape, Backspace };

// What either list does with the user's input; a window hands each event to it.
class ListControl {
public:
    virtual ~ListControl() = default;
    virtual void press(const ListPress& press) = 0;
    virtual void doublePress(const ListPress& press) = 0;
    // A key that moves the selection, in a list of which `pageRows` rows show at once.
    [[nodiscard]] virtual KeyTaken key(ListKey key, ListModifiers modifiers, std::size_t pageRows)
        = 0;
    [[nodiscard]] virtual KeyTaken actionKey(
        ListActionKey key, ListModifiers modifiers, std::int64_t nowMs)
        = 0;
    // A typed character as the code page's bytes (`nowMs`: any millisecond clock, for
    // type-ahead's pauses); empty bytes, a character that the code page cannot hold, are taken
    // without effect.
    virtual void type(std::string_view bytes, std::int64_t nowMs) = 0;
};

// What both lists do alike, over the list and the window it tells: a plain left click on an
// entry selects it and counts as a choice, on the selected entry too; one below the last entry
// changes nothing; the right and the middle button and Ctrl or Shift clicks never move the
// selection. The arrow keys (Left and Right as Up and Down), Page Up, Page Down, Home and End
// move the selection with Shift or Ctrl held too, and are not the list's with Alt; typed
// characters go to type-ahead.
template <class List> class ListControlOf : public ListControl {
public:
    ListControlOf(List& list, ListBoxView& view)
        : m_list(list)
        , m_view(view)
    {
    }

    void press(const ListPress& press) final;
    [[nodiscard]] KeyTaken key(ListKey key, ListModifiers modifiers, std::size_t pageRows) final;
    void type(std::string_view bytes, std::int64_t nowMs) final;

protected:
    // Selects `row`, as a click on it does; nothing for a row past the last entry.
    void chooseRow(std::size_t row);
    // Hands a key to type-ahead and chooses the entry it finds.
    void typeAhead(TypedKey key, std::string_view bytes, std::int64_t nowMs);

    List& m_list;
    ListBoxView& m_view;
};

extern template class ListControlOf<FileList>;
extern template class ListControlOf<DirectoryList>;

// The file list as the standard list box with a single selection behaves: the shared part above;
// a plain double-click opens the selected entry wherever it lands, after the entry under it is
// selected; a plain Return opens the selected entry; Backspace goes to type-ahead; Escape is not
// the list's. That only plain left clicks move the selection matters here: the selected file is
// where a save writes.
class FileListControl final : public ListControlOf<FileList> {
public:
    using ListControlOf::ListControlOf;

    void doublePress(const ListPress& press) override;
    [[nodiscard]] KeyTaken actionKey(
        ListActionKey key, ListModifiers modifiers, std::int64_t nowMs) override;
};

// The directory list: as the file list (a click on the selected entry choosing it again here
// retries an entry that failed to open), except that a double-click opens the selected entry
// without selecting the one under the pointer (the click before it has opened its entry, and the
// rebuild may have moved another under it); Return (with Shift too), Escape and Backspace join
// type-ahead's prefix, and Return then opens the selected entry.
class DirectoryListControl final : public ListControlOf<DirectoryList> {
public:
    using ListControlOf::ListControlOf;

    void doublePress(const ListPress& press) override;
    [[nodiscard]] KeyTaken actionKey(
        ListActionKey key, ListModifiers modifiers, std::int64_t nowMs) override;
};

} // namespace dirpad::navigator
