// The command line of trajectories-run.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/keep_options.h"
#include "inputs/run_inputs.h"

enum class TOutputMode { Csv, Pixels, Readout };

struct TRunOptions {
    // Field texts as given; a field left out takes the window's default.
    std::array<std::optional<std::string>, FieldCount> Fields{};
    std::optional<std::string> DecimalSeparator;  // default: the user's locale's
    std::optional<std::int64_t> Passes;           // default: until interrupted
    std::optional<std::int64_t> HoldAfter;
    std::int64_t Every = 1;
    TOutputMode Mode = TOutputMode::Csv;
    std::int32_t Width = 1020, Height = 694;
    bool Quiet = false;
    bool Help = false;
    TKeepOptions Keep;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option, a missing value or a bad number.
TRunOptions ParseRunOptions(const std::vector<std::string>& args);

// The field texts to run: the given ones, for the rest those of the set-up
// or preset, else the defaults (with the separator written in).
FieldTexts ResolveFieldTexts(const TRunOptions& options, const std::string& decimalSeparator);

extern const char* const RunUsage;
