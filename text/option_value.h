// Values of command-line options that every program of the project reads
// alike, with the same message for the same mistake.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A bad option or option value; the message names the option and says why.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A count given to an option ("--passes 1000"): decimal digits only, no
// sign or blank, from 1 to 2^63 - 1. Anything else throws OptionError
// "OPTION needs a positive whole number, not 'TEXT'".
std::int64_t PositiveWholeNumber(const std::string& option, const std::string& text);
