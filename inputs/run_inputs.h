// The numbers of one run as read from the 30 input fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "inputs/fields.h"
#include "numeric/extended.h"

struct TBodyInput {
    Extended X = 0, Y = 0, Z = 0;
    Extended VX = 0, VY = 0, VZ = 0;
    Extended Mass = 0;
};

// Unvalidated: any count, mass or step parameter is taken as read.
struct TRunInputs {
    std::int32_t BodyCount = 0;
    Extended StepParameter = 0;
    std::array<TBodyInput, InputBodies + 1> Body{};  // bodies 1..4
};

// Reads the fields in the order of the field table; the first field that
// does not convert ends the reading with its ConversionError.
TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator);

// The same, but the message names the failing field's text from `written`:
// the texts as the user wrote them, which differ from those read where a
// set-up file's texts had their decimal separator exchanged for the run's.
TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator, const FieldTexts& written);

// Converts one field's text as a run reads it; throws its ConversionError.
void CheckFieldText(const TField& field, const std::string& text, const std::string& decimalSeparator);

// The number of the field whose text ReadRunInputs's ConversionError names:
// the first in reading order that does not convert; 0 when all convert.
int FieldNotConverting(const FieldTexts& fields, const std::string& decimalSeparator);
