/*
 * Looks up entries of the field table by a linear search and derives readable names and default
 * texts from them.
 */
#include "inputs/fields.h"

#include <stdexcept>

namespace {

const char* QuantityName(TQuantity q)
{
    switch (q) {
    case TQuantity::Count: return "Body's Quantity";
    case TQuantity::StepParameter: return "Step Parameter";
    case TQuantity::X: return "x";
    case TQuantity::Y: return "y";
    case TQuantity::Z: return "z";
    case TQuantity::VX: return "vx";
    case TQuantity::VY: return "vy";
    case TQuantity::VZ: return "vz";
    case TQuantity::Mass: return "mass";
    }
    return "";
}

}  // namespace

// Searches instead of indexing because the table is in reading order: the entry of Edit2 stands
// last.
const TField& FieldNumbered(int number)
{
    for (const TField& f : Fields)
        if (f.Number == number) return f;
    throw std::out_of_range("no field Edit" + std::to_string(number));
}

// Body 0 matches only the count and the step parameter, so body 0 with X throws.
const TField& FieldOf(int body, TQuantity quantity)
{
    for (const TField& f : Fields)
        if (f.Body == body && f.Quantity == quantity) return f;
    throw std::out_of_range("no such field of body " + std::to_string(body));
}

std::string FieldDescription(const TField& field)
{
    if (field.Body == 0) return QuantityName(field.Quantity);
    return "Body " + std::to_string(field.Body) + " " + QuantityName(field.Quantity);
}

FieldTexts DefaultFieldTexts(std::string_view decimalSeparator)
{
    FieldTexts texts;
    for (const TField& f : Fields) {
        // Placed by field number, not table position, so the last entry fills texts[1].
        std::string& text = texts[f.Number - 1];
        for (const char* c = f.Default; *c; ++c) {
            // With "." as separator, "-0,5" becomes "-0.5".
            if (*c == ',') text += decimalSeparator;
            else text += *c;
        }
    }
    return texts;
}
