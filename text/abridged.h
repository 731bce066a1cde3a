// A text as a message quotes it: whole up to 60 characters, else its first
// 60 and "…", so that one refused value of a megabyte does not make a
// message of a megabyte. A character is one of UTF-8's; a byte that does not
// start one counts as one, and no character is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t QuotedCharacters = 60;

std::string Abridged(std::string_view text);
