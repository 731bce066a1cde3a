// Every number that the program writes for another program, or reads back
// from a file, goes through here: a full stop as the decimal separator and
// digits exactly as printf writes them in the "C" locale, whatever locale
// the process runs in. std::to_chars and std::from_chars never consult the
// C library's locale, which a Qt program sets to the user's (where a
// German or Russian desktop would turn 1.5 into "1,5").
//
// The read-out's own texts, which use the user's separator, are built from
// these digits by NumberText.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/extended.h"

// printf's "%.{digits}Lg": shortest of fixed and scientific notation,
// trailing zeros dropped. 21 significant digits (the default) read back to
// the same Extended value.
std::string ExtendedText(Extended v, int significantDigits = 21);

// printf's "%.{fractionDigits}Le": d.ddd…e±xx.
std::string ExtendedScientific(Extended v, int fractionDigits);

// printf's "%.{significantDigits}g" and "%.{decimals}f" of a double.
std::string DoubleText(double v, int significantDigits);
std::string DoubleFixed(double v, int decimals);

// The whole text as a finite decimal number ("1.5", "-2e-3", "7"), or
// nothing: no blanks, no "inf" or "nan", no hexadecimal, no comma.
std::optional<Extended> ParseExtended(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// The whole text as a decimal integer with an optional minus sign, or
// nothing (also beyond the range of int64_t).
std::optional<std::int64_t> ParseInteger(std::string_view text);

// A decimal number of the form sign, digits with at most one full stop,
// exponent ("-1.5e+3", "+.5", "7."), correctly rounded to Extended whatever
// its size: infinity beyond Extended's range, a subnormal or 0 below it.
// Nothing when the text has another form. For readers that judge the range
// themselves.
std::optional<Extended> RoundedExtended(std::string_view text);

// printf's "%0{digits}u": at least `digits` digits, zeros in front.
std::string ZeroPadded(std::uint64_t value, int digits);

// printf's "%0{digits}X" or "%0{digits}x".
enum class TLetterCase { Upper, Lower };
std::string HexDigits(std::uint32_t value, int digits, TLetterCase letters = TLetterCase::Upper);
