// The main window's description as data: the window's place, size, caption and font, each
// control's kind, place, size, caption, tab order and links, and the popup menu's items. Every
// front end builds its window from it, so that the windows of the different systems stand alike.
#pragma once

#include "shell_core/layout_scaling.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::shell_core {

enum class ControlKind {
    Label,
    DriveComboBox,
    DirectoryListBox,
    FileListBox,
    FilterComboBox,
    Memo,
    Button,
};

// One control. Texts are written in UTF-8; a front end converts them to the code page.
struct ControlDescription {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    Bounds bounds;
    std::string_view caption;
    // The place in the tab order; -1 for a control that takes no focus.
    int tabOrder = -1;
    // A combo box's height is the box's own; scaling leaves it.
    HeightRule heightRule = HeightRule::Scale;
    // The row height of a list, 0 for other controls.
    int itemHeight = 0;
    // The control that this one passes its changes on to ("DirList", "FileList"), or empty.
    std::string_view link;
};

struct MenuItemDescription {
    std::string_view name;
    std::string_view caption;
};

struct FormDescription {
    std::string_view name;
    std::string_view caption;
    // The window's outer place and size on the screen, frame included; never scaled.
    Bounds bounds;
    // The font: its family, and its character height in pixels at the designed resolution.
    std::string_view fontFamily;
    int fontHeight = 0;
    int pixelsPerInch = 96;
    // The height of "0" in that font for which the layout was made.
    int textHeight = 13;
    // The filter text of the filter box.
    std::string_view filter;
    // In creation order.
    std::vector<ControlDescription> controls;
    std::vector<MenuItemDescription> menu;
};

// The description of Form1.
[[nodiscard]] const FormDescription& form1Description();

// The control of that name; throws std::out_of_range when there is none.
[[nodiscard]] const ControlDescription& controlNamed(
    const FormDescription& form, std::string_view name);

// The place of the control of that name in creation order; throws std::out_of_range when there is
// none.
[[nodiscard]] std::size_t controlIndex(const FormDescription& form, std::string_view name);

// A link of the navigator chain: the control at `from` passes its changes on to the one at `to`,
// both places in creation order.
struct FormLink {
    std::size_t from = 0;
    std::size_t to = 0;
    friend bool operator==(const FormLink&, const FormLink&) = default;
};
// The links as the controls name them, in creation order; throws std::out_of_range for a link to
// a control that the form does not have, std::logic_error for one between kinds that pass nothing
// on: the drive box passes its drive to a directory list, the directory list and the filter box
// their directory and mask to a file list.
[[nodiscard]] std::vector<FormLink> formLinks(const FormDescription& form);

// The names of the controls that take the focus, in tab order.
[[nodiscard]] std::vector<std::string_view> tabSequence(const FormDescription& form);

// Every control's bounds after layout scaling for a measured text height, in creation order:
// always from the description, never from a layout as it stands, so that scaling back to the
// designed height gives the designed places again. Each control keeps or scales its height as
// its HeightRule says.
[[nodiscard]] std::vector<Bounds> scaledLayout(const FormDescription& form, int measuredHeight);
// The same for any scale, numerator / denominator.
[[nodiscard]] std::vector<Bounds> layoutScaledBy(
    const FormDescription& form, int numerator, int denominator);

// The form's scroll range: the largest right and bottom edges of the given bounds.
struct ScrollRange {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};
[[nodiscard]] ScrollRange scrollRange(const std::vector<Bounds>& controls);

// Which scroll bars the form shows, and the client area's size left with them: a bar is shown
// when the client area, less the room the other bar takes when that one is shown, is smaller than
// the range. `width` and `height` are the client area's size without either bar.
struct FormScrollBars {
    bool horizontal = false;
    bool vertical = false;
    int clientWidth = 0;
    int clientHeight = 0;
    friend bool operator==(const FormScrollBars&, const FormScrollBars&) = default;
};
[[nodiscard]] FormScrollBars formScrollBars(
    ScrollRange range, int width, int height, int barWidth, int barHeight);

} // namespace dirpad::shell_core
