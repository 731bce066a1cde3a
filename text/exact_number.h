// Numbers as their exact bits, for files that must give back the very value
// that was written, in this program or any other: an Extended as its 16-bit
// sign-and-exponent word and its 64-bit significand, a double as its 64 bits,
// in hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "numeric/extended.h"

// "SSSS:MMMMMMMMMMMMMMMM": 4 hexadecimal digits of the sign bit and the
// 15-bit exponent e, a colon, 16 of the significand m (its integer bit
// first), lower case. A finite value is (-1)^s * m * 2^(max(e, 1) - 16383 - 63);
// e = 32767 holds infinities and NaNs. 1 is "3fff:8000000000000000".
std::string ExtendedBits(Extended v);
// The value of exactly that form, bit for bit; nothing for any other text.
std::optional<Extended> ExtendedFromBits(std::string_view text);

// The 16 lower-case hexadecimal digits of the double's 64 bits.
std::string DoubleBits(double v);
std::optional<double> DoubleFromBits(std::string_view text);

// The bytes in base64 (RFC 4648, with padding), and back: nothing for a
// text that is not exactly such an encoding.
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);
