// What the trajectories-run tests share: running the program, splitting its
// output, and the same run in process for what the output must show.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "read_number.h"
#include "run/scripted_front_end.h"
#include "run/state_rows.h"
#include "run_process.h"

using Args = std::vector<std::string>;

// The state rows' header, as their table declares it (tests/run checks its
// columns).
inline const std::string kHeader = CsvHeader(StateColumns());
inline const std::string kInvalid = "Invalid floating point operation";
inline const std::string kDivByZero = "Floating point division by zero";

// trajectories-run, quiet, reading its texts with the given separator.
TProcessResult RunCli(Args args, const std::string& separator = ".", const TProcessSetup& setup = {});

Args With(Args args, const Args& more);
std::vector<std::string> Lines(const std::string& text);
// The fields of one line, split at `separator`.
std::vector<std::string> SplitAt(const std::string& line, char separator);
// The whole of a file's bytes; "" when it cannot be read.
std::string FileText(const std::string& path);
// The rows of a CSV text after its header, each cell by its column's name
// in the header; a row of another width than the header fails the test.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& text);

// The same run in process: the field options of `args` ("--x1 0.5 ...",
// read with a full stop), Escape after `passes`, Backspace after
// `holdAfter` (never when 0), pixels and the last read-out recorded.
struct TInProcessRun {
    Args Arguments;
    std::int64_t Passes = 0;
    std::int64_t HoldAfter = 0;
    std::int32_t Width = 1020, Height = 694;
};
TScriptedFrontEnd RunInProcess(const TInProcessRun& run);

// What --pixels and --readout print of a run.
std::string PixelLines(const TScriptedFrontEnd& run);
std::string ReadoutLines(const TScriptedFrontEnd& run);

// Cases show as their arguments in test listings and failure reports.
void PrintArguments(const Args& args, std::ostream* os);

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}
