// The numbers of one run as read from the 30 input fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/body_state.h"

struct TBodyInput : TBodyMotion {
    Extended Mass = 0;
};

constexpr int InputBodies = 4;
constexpr int FieldCount = 30;

// Unvalidated: any count, mass or step parameter is taken as read.
struct TRunInputs {
    std::int32_t BodyCount = 0;
    Extended StepParameter = 0;
    std::array<TBodyInput, InputBodies + 1> Body{};  // bodies 1..4
};

// The field texts, FieldTexts[n - 1] holding the text of Edit<n>.
using FieldTexts = std::array<std::string, FieldCount>;

// Reads the fields in their fixed order (count, the 24 body fields body by
// body, the four masses, the step parameter); the first field that does not
// convert ends the reading with its ConversionError.
TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator);

// The window's default texts with the decimal comma written as the given
// separator.
FieldTexts DefaultFieldTexts(const std::string& decimalSeparator);
