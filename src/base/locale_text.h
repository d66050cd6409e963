// Text in the locale's code set, turned into characters to paint and back. Bytes stay the truth:
// these conversions exist only where text meets the screen or a caption written in Unicode.
#pragma once

#include <string>
#include <string_view>

namespace dirpad {

// The characters of locale bytes; a byte that does not decode becomes U+FFFD.
[[nodiscard]] std::u32string decodeLocaleText(std::string_view bytes);

// Characters in the locale's code set; one that the code set cannot hold becomes "?".
[[nodiscard]] std::string encodeLocaleText(std::u32string_view text);

// The characters of UTF-8 written in the source.
[[nodiscard]] std::u32string decodeUtf8(std::string_view utf8);

// A caption written in the source as UTF-8, in the locale's code set.
[[nodiscard]] std::string localeCaption(std::string_view utf8);

} // namespace dirpad
