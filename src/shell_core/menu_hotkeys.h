// Mnemonics for the items of a popup menu, given as the menu opens: each item without one gets a
// character that no other item uses, marked with "&".
#pragma once

#include "base/code_page.h"

#include <string>
#include <vector>

namespace dirpad::shell_core {

// Does the caption hold a mnemonic: an "&" before a character other than "&"?
[[nodiscard]] bool hasMnemonic(const std::string& caption, const CodePage& page);

// The captions with mnemonics added. A single-byte character of the caption itself is taken when
// one of "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ" is free (letters compared in upper case).
// Otherwise, in an East Asian code page only, the item gets "(&X)" after its caption, the
// characters being handed out from the end of that list, from the last such item upwards.
[[nodiscard]] std::vector<std::string> withAutoHotkeys(
    const std::vector<std::string>& captions, const CodePage& page);

} // namespace dirpad::shell_core
