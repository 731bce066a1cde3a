// The command line of trajectories-run.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/keep_options.h"
#include "cli/run_state_options.h"
#include "inputs/run_inputs.h"
#include "text/option_value.h"

enum class TOutputMode { Csv, Pixels, Readout, None };  // None: an analysis output has standard output

struct TRunOptions {
    // Field texts as given; a field left out takes the window's default.
    std::array<std::optional<std::string>, FieldCount> Fields{};
    std::optional<std::string> DecimalSeparator;  // default: the system's (SystemDecimalSeparator)
    std::optional<std::int64_t> Passes;           // default: until interrupted
    std::optional<std::int64_t> HoldAfter;
    std::int64_t Every = 1;
    TOutputMode Mode = TOutputMode::Csv;
    std::int32_t Width = 1020, Height = 694;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;
    TKeepOptions Keep;
    TAnalysisOptions Analysis;
    TRunStateOptions State;
};

// The error of every option reader of the project, so that a bad count
// reads alike here and in the sweep tool.
using UsageError = OptionError;

// Throws UsageError for an unknown option, a missing value, a bad number or
// a decimal separator that could be part of a number.
TRunOptions ParseRunOptions(const std::vector<std::string>& args);

// The field texts to run: the given ones, for the rest those of the set-up
// or preset, else the defaults (with the separator written in).
FieldTexts ResolveFieldTexts(const TRunOptions& options, const std::string& decimalSeparator);

// The same texts as the user wrote them: those of a set-up file as the file
// has them, whatever separator the run reads them with.
FieldTexts ResolveFieldTextsAsWritten(const TRunOptions& options, const std::string& decimalSeparator);
