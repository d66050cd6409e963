// Prints the form's designed geometry as JSON for the whole-program suite: the window's place
// and each control's place, size and row height, straight from the form's description, so that
// the suite's clicks never carry coordinates of their own.
#include "shell_core/form_description.h"

#include <cstdio>
#include <string_view>

int main()
{
    using dirpad::shell_core::form1Description;
    const auto& form = form1Description();
    std::printf("{\"form\": [%d, %d, %d, %d], \"controls\": {", form.bounds.left, form.bounds.top,
        form.bounds.width, form.bounds.height);
    std::string_view separator;
    for (const auto& control : form.controls) {
        std::printf("%.*s\"%.*s\": {\"bounds\": [%d, %d, %d, %d], \"item_height\": %d}",
            static_cast<int>(separator.size()), separator.data(),
            static_cast<int>(control.name.size()), control.name.data(), control.bounds.left,
            control.bounds.top, control.bounds.width, control.bounds.height, control.itemHeight);
        separator = ", ";
    }
    std::printf("}, \"menu\": [");
    separator = {};
    for (const auto& item : form.menu) {
        std::printf("%.*s\"%.*s\"", static_cast<int>(separator.size()), separator.data(),
            static_cast<int>(item.caption.size()), item.caption.data());
        separator = ", ";
    }
    std::printf("]}\n");
    return 0;
}
