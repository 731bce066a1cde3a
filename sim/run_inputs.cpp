/*
 * Turns the window's texts into the numbers of a run and supplies the texts the window starts
 * with. The two sides meet in the field numbering alone, so a change to the layout of one must be
 * made in the other. Values are converted as they stand, with no range check here.
 */
#include "sim/run_inputs.h"

#include "sim/convert.h"

namespace {

// Field number n of the window is FieldTexts[n - 1].
const std::string& Field(const FieldTexts& fields, int n) { return fields[n - 1]; }

}  // namespace

TRunInputs ReadRunInputs(const FieldTexts& fields, const std::string& decimalSeparator)
{
    auto number = [&](int n) { return TextToExtended(Field(fields, n), decimalSeparator); };

    TRunInputs in;
    in.BodyCount = TextToInt(Field(fields, 1));
    // Body b's position and velocity are Edit(3 + 6(b-1)) .. Edit(8 + 6(b-1)).
    for (int b = 1; b <= InputBodies; ++b) {
        // Body 2 starts at field 9 and ends at 14; body 4 ends at 26, right before the masses.
        const int first = 3 + 6 * (b - 1);
        TBodyInput& body = in.Body[b];
        body.X = number(first);
        body.Y = number(first + 1);
        body.Z = number(first + 2);
        body.VX = number(first + 3);
        body.VY = number(first + 4);
        body.VZ = number(first + 5);
    }
    for (int b = 1; b <= InputBodies; ++b) in.Body[b].Mass = number(26 + b);  // Edit27..Edit30
    // Read last although it is the second field, so a bad mass is reported before a bad step
    // parameter.
    in.StepParameter = number(2);
    return in;
}

FieldTexts DefaultFieldTexts(const std::string& decimalSeparator)
{
    const std::string& s = decimalSeparator;
    return {
        "3", "1",                                              // Edit1, Edit2
        "0" + s + "2", "0", "0", "0", "-0" + s + "5", "0",     // body 1
        "-0" + s + "2", "0", "0", "0", "0" + s + "5", "0",     // body 2
        "2", "0", "0", "0", "1", "0",                          // body 3
        "0", "0", "0", "0", "0", "0",                          // body 4
        "1", "1", "0" + s + "000005", "0",                     // Edit27..Edit30: masses
    };
}
