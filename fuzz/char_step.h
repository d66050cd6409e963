// Character stepping checked on any bytes in the current locale: the walk by charLength
// partitions the text, and every search by whole characters agrees with that walk. Shared by
// the UTF-8 and the Big5 targets.
#pragma once

#include "base/code_page.h"
#include "editor/loaded_text.h"
#include "editor/text_format.h"
#include "fuzz_check.h"

#include <cstring>
#include <string>
#include <vector>

// The line-break rule walked one character at a time, as a load does it where a CR or LF byte
// may be part of a character.
inline std::string walkedByCharacters(std::string_view text, const dirpad::CodePage& page)
{
    dirpad::platform::FileBytes buffer {dirpad::platform::allocateBytes(text.size()), text.size()};
    if (!text.empty())
        std::memcpy(buffer.data.get(), text.data(), text.size());
    return std::string(
        dirpad::editor::loadedTextByCharacters(std::move(buffer), page).bytes.view());
}

inline void checkCharacterStepping(std::string_view text, const dirpad::CodePage& page)
{
    if (text.empty())
        return;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = page.charLength(text.substr(i));
        FUZZ_CHECK(n >= 1 && n <= text.size() - i);
        starts.push_back(i);
        i += n;
    }
    FUZZ_CHECK(page.lastCharStart(text) == starts.back());

    for (char c : {'\\', '|', ';', '/', '\n', '\r', '.'}) {
        std::size_t first = std::string::npos, last = std::string::npos;
        for (std::size_t s : starts) {
            if (text[s] == c) {
                if (first == std::string::npos)
                    first = s;
                last = s;
            }
        }
        FUZZ_CHECK(page.findChar(text, c) == first);
        FUZZ_CHECK(page.findLastChar(text, c) == last);
        if (first != std::string::npos) {
            const std::size_t next = page.findChar(text, c, first + 1);
            FUZZ_CHECK(next == std::string::npos || (next > first && text[next] == c));
        }
    }

    // Case-insensitive comparison is consistent with lower-casing, and a text equals itself.
    FUZZ_CHECK(page.equalsNoCase(text, text));
    FUZZ_CHECK(page.compareNoCase(text, text) == 0);
    FUZZ_CHECK(page.startsWithNoCase(text, text.substr(0, starts[starts.size() / 2])));
    const std::string lower = page.toLower(text);
    FUZZ_CHECK(page.equalsNoCase(text, lower));
    FUZZ_CHECK(page.toLower(lower) == lower);
    (void)page.sortKeyNoCase(text);
    (void)page.toUnicode(text);

    // The line-break rule walked by characters never splits a character and never loses a byte.
    const std::string ruled = walkedByCharacters(text, page);
    FUZZ_CHECK(walkedByCharacters(ruled, page) == ruled);
    FUZZ_CHECK(dirpad::editor::textFromFileBytes(text, page) == ruled);
}
