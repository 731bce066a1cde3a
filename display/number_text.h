// The one conversion of an Extended value to text.
#pragma once

#include <string>

#include "numeric/extended.h"

// General format with 15 significant digits: fixed notation for decimal
// exponents -3..15 of the form 0.d1d2.. x 10^E, otherwise d1.d2..E<exp>;
// trailing zeros dropped, no thousands separators. The value is first
// rounded to 18 significant digits, then to 15.
std::string NumberText(Extended v, const std::string& decimalSeparator);
