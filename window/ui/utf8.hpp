// UTF-8 text to code points, for measuring and drawing scene texts.
#pragma once

#include <string>
#include <string_view>

namespace window {

inline constexpr char32_t replacement_character = 0xFFFD;

// Malformed or overlong sequences and surrogates each become one U+FFFD, so a broken text
// still shows where it broke.
std::u32string decode_utf8(std::string_view text);

} // namespace window
