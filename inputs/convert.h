// Text to number, exactly as the input fields accept it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numeric/extended.h"

// A field text that does not convert; the message names the whole text, as
// the window shows it.
class ConversionError : public std::runtime_error {
public:
    enum class TKind { Integer, FloatingPoint };
    ConversionError(TKind kind, const std::string& text);

    // The same refusal naming another text: the field's text as the user
    // wrote it, where the run read it with the decimal separator exchanged.
    ConversionError Naming(const std::string& text) const { return {kind_, text}; }
    // The message with the text abridged, as the runner, the sweep and the
    // Python module quote a refused value.
    std::string Abridged() const;

private:
    TKind kind_;
    std::string text_;
};

// Whether `text` can separate the decimals of the number fields: one
// character (UTF-8) that no number or count can contain, so that every field
// text reads as it is written whatever the separator: not a digit, sign,
// blank, exponent letter, hexadecimal digit or mark, nor a character that
// cannot be seen: a control (U+0085 too), a space, a line or paragraph
// separator, or an invisible format character.
bool IsDecimalSeparator(std::string_view text);

// Leading spaces, an optional sign, then decimal digits or a hexadecimal
// number ("$", "x", "X", "0x" or "0X" and hex digits), nothing after.
// Decimal values lie in the signed 32-bit range; hexadecimal ones may use
// all 32 bits and are taken as two's complement.
std::int32_t TextToInt(const std::string& text);

// Leading spaces, an optional sign, a mantissa of digits with at most one
// decimal separator, an optional exponent ("E"/"e", optional sign, any
// number of digits), trailing spaces. Correctly rounded to Extended; a value
// beyond the range of Extended fails.
Extended TextToExtended(const std::string& text, const std::string& decimalSeparator);
