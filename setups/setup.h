// A set-up: the 30 field texts exactly as typed, the decimal separator they
// were typed with, and what a reader needs to know about them. Kept as a
// small JSON text that opens in any editor:
//
//   {
//     "format": "trajectories-setup",
//     "version": 1,
//     "name": "Figure-eight (Moore)",
//     "description": "Three equal masses chasing one another along one figure-eight",
//     "source": "Moore 1993; Chenciner & Montgomery 2000",
//     "note": "",
//     "decimal_separator": ".",
//     "fields": {
//       "Edit1":  {"meaning": "Body's Quantity", "text": "3"},
//       "Edit2":  {"meaning": "Step Parameter",  "text": "1"},
//       "Edit3":  {"meaning": "Body 1 x",        "text": "0.97000436"},
//       ...
//     }
//   }
//
// "meaning" is there for readers and is not read back. "description",
// "source", "note" and "newtonian" (true or false, false when absent) may
// be left out.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "inputs/fields.h"

constexpr int SetupFormatVersion = 1;
constexpr std::size_t MaxSetupBytes = 4 << 20;
constexpr std::size_t MaxFieldTextBytes = 100000;
constexpr std::size_t MaxLineBytes = 1000;  // name, description, source
constexpr std::size_t MaxNoteBytes = 100000;

struct TSetup {
    std::string Name;
    std::string Description;  // one line
    std::string Source;
    std::string Note;  // any number of lines
    std::string DecimalSeparator = ",";
    FieldTexts Texts = DefaultFieldTexts(",");
    bool Newtonian = false;
};

// A set-up that cannot be read or written; the message is the reason.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a set-up text; refuses anything but a whole, sound set-up of this
// format version.
TSetup ParseSetup(std::string_view json);

// The text of a set-up, which ParseSetup reads back to the same set-up.
// Refuses a set-up that ParseSetup would refuse.
std::string SetupJson(const TSetup& setup);

// The reasons ParseSetup and SetupJson refuse a set-up's values for.
void CheckSetup(const TSetup& setup);

// The texts as they read with another decimal separator: the set-up's
// separator and the given one trade places wherever either stands, so every
// text reads the same value as before, and a text that did not convert
// still does not.
FieldTexts TextsForSeparator(const TSetup& setup, std::string_view separator);
