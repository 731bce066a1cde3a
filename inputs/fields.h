// The 30 input fields of a run: what each holds, in which order a run reads
// them, their default texts and their names on the command line.
#pragma once

#include <array>
#include <string>
#include <string_view>

constexpr int InputBodies = 4;
constexpr int FieldCount = 30;

enum class TQuantity { Count, StepParameter, X, Y, Z, VX, VY, VZ, Mass };

struct TField {
    int Number;  // the window's Edit<Number>
    int Body;    // 1..InputBodies; 0 for the count and the step parameter
    TQuantity Quantity;
    const char* Default;  // written with a decimal comma
    const char* Option;   // trajectories-run's option for it
};

// In the order a run reads them: the count, the 24 position and velocity
// fields body by body, the four masses, the step parameter. The first field
// that does not convert decides the message, so the order matters.
constexpr std::array<TField, FieldCount> Fields{{
    {1, 0, TQuantity::Count, "3", "--count"}, {3, 1, TQuantity::X, "0,2", "--x1"},
    {4, 1, TQuantity::Y, "0", "--y1"},        {5, 1, TQuantity::Z, "0", "--z1"},
    {6, 1, TQuantity::VX, "0", "--vx1"},      {7, 1, TQuantity::VY, "-0,5", "--vy1"},
    {8, 1, TQuantity::VZ, "0", "--vz1"},      {9, 2, TQuantity::X, "-0,2", "--x2"},
    {10, 2, TQuantity::Y, "0", "--y2"},       {11, 2, TQuantity::Z, "0", "--z2"},
    {12, 2, TQuantity::VX, "0", "--vx2"},     {13, 2, TQuantity::VY, "0,5", "--vy2"},
    {14, 2, TQuantity::VZ, "0", "--vz2"},     {15, 3, TQuantity::X, "2", "--x3"},
    {16, 3, TQuantity::Y, "0", "--y3"},       {17, 3, TQuantity::Z, "0", "--z3"},
    {18, 3, TQuantity::VX, "0", "--vx3"},     {19, 3, TQuantity::VY, "1", "--vy3"},
    {20, 3, TQuantity::VZ, "0", "--vz3"},     {21, 4, TQuantity::X, "0", "--x4"},
    {22, 4, TQuantity::Y, "0", "--y4"},       {23, 4, TQuantity::Z, "0", "--z4"},
    {24, 4, TQuantity::VX, "0", "--vx4"},     {25, 4, TQuantity::VY, "0", "--vy4"},
    {26, 4, TQuantity::VZ, "0", "--vz4"},     {27, 1, TQuantity::Mass, "1", "--m1"},
    {28, 2, TQuantity::Mass, "1", "--m2"},    {29, 3, TQuantity::Mass, "0,000005", "--m3"},
    {30, 4, TQuantity::Mass, "0", "--m4"},    {2, 0, TQuantity::StepParameter, "1", "--step"},
}};

// The entry of Edit<number>, 1..FieldCount.
const TField& FieldNumbered(int number);

// The field of a body's quantity.
const TField& FieldOf(int body, TQuantity quantity);

// A reader's name for the field: "Body's Quantity", "Step Parameter",
// "Body 2 vy", "Body 3 mass".
std::string FieldDescription(const TField& field);

// The field texts, FieldTexts[n - 1] holding the text of Edit<n>.
using FieldTexts = std::array<std::string, FieldCount>;

// The default texts with the decimal comma written as the given separator.
FieldTexts DefaultFieldTexts(std::string_view decimalSeparator);
