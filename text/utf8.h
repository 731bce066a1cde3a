// UTF-8 as every reader and writer of the program judges it: a text that
// passes here can go into any file the program writes, and one that does
// not is refused or replaced before it could.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the UTF-8 character at the start of text (1 to 4), or 0
// when the bytes there are not one: overlong, a surrogate, beyond U+10FFFF,
// a stray continuation byte or cut short.
std::size_t Utf8CharLength(std::string_view text);

// The code point of that character, for a text where Utf8CharLength is not 0.
char32_t Utf8CodePoint(std::string_view text);

// Whether the whole text is UTF-8 (the empty text is).
bool IsUtf8(std::string_view text);
