/*
 * Holds one form as constant data and derives from it what a window needs: the links between
 * controls, the tab sequence, scaled bounds and scroll bars. Controls refer to each other by name,
 * and controlIndex turns a name into a position in the list. Layout runs one way: scaledLayout
 * yields bounds, scrollRange their extent, and formScrollBars compares that with the client area.
 * Nothing here changes a description once it is built.
 */
#include "shell_core/form_description.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dirpad::shell_core {

namespace {

FormDescription makeForm1()
{
    FormDescription form;
    form.name = "Form1";
    form.caption = "檔案目錄修改區";
    form.bounds = {192, 107, 544, 375};
    form.fontFamily = "MS Sans Serif";
    form.fontHeight = 11;
    form.pixelsPerInch = 96;
    form.textHeight = 13;
    form.filter = "All files (*.*)|*.*|INIfiles (*.INI)|*.INI";
    const HeightRule scale = HeightRule::Scale;
    const HeightRule keep = HeightRule::Keep;
    // Positions in this list are the indices that controlIndex, formLinks and the layouts use, so
    // moving a row shifts them all. A link must name a row of the list, or formLinks throws.
    form.controls = {
        {"Label1", ControlKind::Label, {40, 272, 32, 13}, "Label1", -1, scale, 0, {}},
        {"DriveComboBox1", ControlKind::DriveComboBox, {376, 8, 145, 19}, {}, 0, keep, 0,
            "DirectoryListBox1"},
        {"DirectoryListBox1", ControlKind::DirectoryListBox, {376, 32, 145, 97}, {}, 1, scale, 16,
            "FileListBox1"},
        {"FileListBox1", ControlKind::FileListBox, {376, 136, 145, 97}, {}, 2, scale, 13, {}},
        {"FilterComboBox1", ControlKind::FilterComboBox, {376, 240, 145, 21}, {}, 3, keep, 0,
            "FileListBox1"},
        {"Memo1", ControlKind::Memo, {40, 8, 321, 241}, {}, 4, scale, 0, {}},
        {"Button1", ControlKind::Button, {288, 312, 75, 25}, "exit", 5, scale, 0, {}},
        {"Button2", ControlKind::Button, {192, 312, 75, 25}, "save", 6, scale, 0, {}},
    };
    form.menu = {{"N1", "存檔"}, {"N2", "離開"}};
    return form;
}

} // namespace

const FormDescription& form1Description()
{
    // Built on the first call and shared by later ones, so references into it outlast the call.
    static const FormDescription form = makeForm1();
    return form;
}

const ControlDescription& controlNamed(const FormDescription& form, std::string_view name)
{
    // The reference points into `form`, which must outlive it.
    return form.controls[controlIndex(form, name)];
}

std::size_t controlIndex(const FormDescription& form, std::string_view name)
{
    // With duplicate names the first one wins.
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].name == name)
            return i;
    }
    throw std::out_of_range("no control of that name");
}

namespace {

bool passesOnTo(ControlKind from, ControlKind to)
{
    switch (from) {
    case ControlKind::DriveComboBox:
        return to == ControlKind::DirectoryListBox;
    case ControlKind::DirectoryListBox:
    case ControlKind::FilterComboBox:
        return to == ControlKind::FileListBox;
    default:
        return false;
    }
}

} // namespace

std::vector<FormLink> formLinks(const FormDescription& form)
{
    std::vector<FormLink> links;
    // For Form1 this gives 1 to 2, 2 to 3 and 4 to 3: two controls may pass on to the same file
    // list.
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].link.empty())
            continue;
        const std::size_t target = controlIndex(form, form.controls[i].link);
        if (!passesOnTo(form.controls[i].kind, form.controls[target].kind))
            throw std::logic_error("a link between controls that pass nothing on");
        links.push_back({i, target});
    }
    return links;
}

std::vector<std::string_view> tabSequence(const FormDescription& form)
{
    std::vector<std::pair<int, std::string_view>> stops;
    for (const ControlDescription& control : form.controls) {
        if (control.tabOrder >= 0)
            stops.emplace_back(control.tabOrder, control.name);
    }
    // Pairs sort by tab order first, then by name, so equal tab orders still come out in a fixed
    // sequence.
    std::sort(stops.begin(), stops.end());
    std::vector<std::string_view> names;
    names.reserve(stops.size());
    for (const auto& stop : stops)
        names.push_back(stop.second);
    return names;
}

std::vector<Bounds> scaledLayout(const FormDescription& form, int measuredHeight)
{
    return layoutScaledBy(form, measuredHeight, form.textHeight);
}

std::vector<Bounds> layoutScaledBy(const FormDescription& form, int numerator, int denominator)
{
    std::vector<Bounds> out;
    out.reserve(form.controls.size());
    for (const ControlDescription& control : form.controls) {
        out.push_back(numerator == denominator
                ? control.bounds
                : scaleBounds(control.bounds, numerator, denominator, control.heightRule));
    }
    return out;
}

ScrollRange scrollRange(const std::vector<Bounds>& controls)
{
    // The range starts at zero, so an empty list or edges left of or above the origin give 0,
    // never a negative size.
    ScrollRange range;
    for (const Bounds& b : controls) {
        range.width = std::max(range.width, b.left + b.width);
        range.height = std::max(range.height, b.top + b.height);
    }
    return range;
}

FormScrollBars formScrollBars(ScrollRange range, int width, int height, int barWidth, int barHeight)
{
    FormScrollBars bars;
    // Each bar takes room from the other direction, which may call for the other bar in turn.
    for (int pass = 0; pass < 2; ++pass) {
        // Two passes settle it, since a bar once shown only shrinks the room left. With a range of
        // 521 by 337, an area of 530 by 330 and bars of 17, the first pass shows only the vertical
        // bar; the second finds 521 over 513 and adds the horizontal one, leaving 513 by 313.
        bars.horizontal = range.width > width - (bars.vertical ? barWidth : 0);
        bars.vertical = range.height > height - (bars.horizontal ? barHeight : 0);
    }
    bars.clientWidth = width - (bars.vertical ? barWidth : 0);
    bars.clientHeight = height - (bars.horizontal ? barHeight : 0);
    return bars;
}

} // namespace dirpad::shell_core
