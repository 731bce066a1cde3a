// Values of command-line options that every program of the project reads
// alike, with the same message for the same mistake.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "numeric/extended.h"

// A bad option or option value; the message names the option and says why.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A count given to an option ("--passes 1000"): decimal digits only, no
// sign or blank, from 1 to 2^63 - 1. Anything else throws OptionError
// "OPTION needs a positive whole number, not 'TEXT'".
std::int64_t PositiveWholeNumber(const std::string& option, const std::string& text);

// A positive quantity given to an option ("--scale 0.25"): the whole text a
// finite decimal number with a full stop, as files write them (no sign,
// blank, comma, hexadecimal, "inf" or "nan"), above 0. Anything else throws
// OptionError "OPTION needs a positive number such as 2 or 0.25, not 'TEXT'".
Extended PositiveNumber(const std::string& option, const std::string& text);
