/*
 * Gives menu captions their mnemonics in up to three passes: it collects the characters already
 * marked, then marks a free character within each remaining caption from the top down, then, in an
 * East Asian code page, appends one from the bottom up. The passes share the list of used
 * characters, so an added mnemonic never repeats an earlier one.
 */
#include "shell_core/menu_hotkeys.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace dirpad::shell_core {

namespace {

constexpr std::string_view kHotkeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char upper(char c)
{
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F may
    // be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The hotkey character that the caption's "&" marks, or 0.
char mnemonicOf(const std::string& caption, const CodePage& page)
{
    std::string_view text = caption;
    for (std::size_t i = 0; i < text.size(); i += page.charLength(text.substr(i))) {
        if (text[i] != '&' || i + 1 >= text.size())
            continue;
        if (text[i + 1] == '&') {
            ++i; // "&&" is a plain "&".
            continue;
        }
        // A multi-byte character yields 1: not 0, so the item counts as marked, yet outside
        // kHotkeys, so it blocks no candidate.
        return page.charLength(text.substr(i + 1)) == 1 ? upper(text[i + 1]) : '\x01';
    }
    return 0;
}

} // namespace

bool hasMnemonic(const std::string& caption, const CodePage& page)
{
    return mnemonicOf(caption, page) != 0;
}

std::vector<std::string> withAutoHotkeys(
    const std::vector<std::string>& captions, const CodePage& page)
{
    std::vector<std::string> result = captions;
    std::string used;
    std::vector<bool> pending(captions.size(), false);
    // Runs to the end before anything is handed out, so that an earlier item cannot take a later
    // item's own mnemonic.
    for (std::size_t item = 0; item < captions.size(); ++item) {
        char own = mnemonicOf(captions[item], page);
        if (own != 0)
            used += own;
        else
            pending[item] = true;
    }
    auto isFree = [&](char c) {
        return kHotkeys.find(c) != std::string_view::npos && used.find(c) == std::string::npos;
    };
    for (std::size_t item = 0; item < result.size(); ++item) {
        if (!pending[item])
            continue;
        std::string& caption = result[item];
        for (std::size_t i = 0; i < caption.size(); i += page.charLength(caption.substr(i))) {
            if (page.charLength(std::string_view(caption).substr(i)) != 1
                || !isFree(upper(caption[i])))
                continue;
            used += upper(caption[i]);
            // "File" becomes "&File", or "F&ile" when F is taken.
            caption.insert(i, 1, '&');
            pending[item] = false;
            break;
        }
    }
    if (!page.isEastAsian())
        return result;
    for (std::size_t item = result.size(); item-- > 0;) {
        if (!pending[item])
            continue;
        // Two unmarked items without usable characters get Y and Z, the lower one Z, if both are
        // free.
        auto last = std::find_if(kHotkeys.rbegin(), kHotkeys.rend(), isFree);
        if (last == kHotkeys.rend())
            break;
        used += *last;
        result[item] += std::string("(&") + *last + ")";
    }
    return result;
}

} // namespace dirpad::shell_core
