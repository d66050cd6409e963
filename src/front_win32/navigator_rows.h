// What the navigator's controls share: the colours, text and focus of a row drawn by the
// program, the key clock of type-ahead, and whether a key comes without Ctrl or Alt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <windows.h>

namespace dirpad::front_win32 {

// A millisecond clock for type-ahead's pauses: the system's tick count, or the clock set here.
[[nodiscard]] std::int64_t keyClockMs();
// Replaces the key clock (a window test's own clock); an empty function restores the system's.
void setKeyClock(std::function<std::int64_t()> clock);
// No Ctrl and no Alt held.
[[nodiscard]] bool plainKey();

// Fills a row's background in the selection's colours or the window's, and sets its text colour.
struct RowColours {
    explicit RowColours(const DRAWITEMSTRUCT& item);
    bool selected;
};

// The row's text from `left` on, as it is (an "&" is no mnemonic), aligned as `vertical` says.
void drawRowText(const DRAWITEMSTRUCT& item, int left, const std::string& text, UINT vertical);
// The focus rectangle, when the row has the focus and the keyboard is in use.
void drawFocus(const DRAWITEMSTRUCT& item);

} // namespace dirpad::front_win32
