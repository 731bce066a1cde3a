/*
 * Turns field texts into a run's numbers. Reading a run, checking one text and finding the first
 * bad one share ReadField, so they accept the same texts. It converts by quantity and stores into
 * a TRunInputs; a refusal travels as a ConversionError, which the callers rename, pass on or turn
 * into a field number.
 */
#include "inputs/run_inputs.h"

#include "inputs/convert.h"

namespace {

// Where a body field's value goes.
Extended& BodySlot(TBodyInput& body, TQuantity quantity)
{
    switch (quantity) {
    case TQuantity::X: return body.X;
    case TQuantity::Y: return body.Y;
    case TQuantity::Z: return body.Z;
    case TQuantity::VX: return body.VX;
    case TQuantity::VY: return body.VY;
    case TQuantity::VZ: return body.VZ;
    case TQuantity::Mass:
    case TQuantity::StepParameter:
    case TQuantity::Count: break;
    }
    // Only Mass gets here from ReadField, which handles the count and step parameter itself.
    return body.Mass;
}

void ReadField(const TField& field, const std::string& text, const std::string& decimalSeparator, TRunInputs& in)
{
    // The count takes no separator, so "3,0" is refused whatever the separator.
    if (field.Quantity == TQuantity::Count) in.BodyCount = TextToInt(text);
    else if (field.Quantity == TQuantity::StepParameter) in.StepParameter = TextToExtended(text, decimalSeparator);
    else BodySlot(in.Body[field.Body], field.Quantity) = TextToExtended(text, decimalSeparator);
}

}  // namespace

TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator)
{
    return ReadRunInputs(fields, decimalSeparator, fields);
}

TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator, const FieldTexts& written)
{
    TRunInputs in;
    for (const TField& field : Fields) {
        try {
            // Texts are indexed by Number, not table position: the step parameter is read last,
            // from fields[1].
            ReadField(field, fields[field.Number - 1], decimalSeparator, in);
        } catch (const ConversionError& e) {
            throw e.Naming(written[field.Number - 1]);
        }
    }
    return in;
}

void CheckFieldText(const TField& field, const std::string& text, const std::string& decimalSeparator)
{
    TRunInputs unused;
    ReadField(field, text, decimalSeparator, unused);
}

int FieldNotConverting(const FieldTexts& fields, const std::string& decimalSeparator)
{
    TRunInputs in;
    for (const TField& field : Fields) {
        try {
            ReadField(field, fields[field.Number - 1], decimalSeparator, in);
        } catch (const ConversionError&) {
            return field.Number;
        }
    }
    // Field numbers start at 1, so 0 is free.
    return 0;
}
