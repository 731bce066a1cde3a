// Every option of trajectories-run, declared once: the table drives the
// parsing, the message for a bad value, the usage line and --help, and the
// manual page's option table (docs/trajectories-run.md) is checked against it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "text/option_parser.h"

struct TRunOptions;

// A row of the one option engine (text/option_parser.h) that reads into
// the runner's options.
using TRunOption = TOptionRow<TRunOptions>;
using TRunOptionTable = std::vector<TRunOption>;

// The rows, in the order --help and the manual page list them.
const TRunOptionTable& RunOptionTable();

// The rows of each group of options, in their own files.
TRunOptionTable KeepOptionRows();
TRunOptionTable AnalysisOptionRows();
TRunOptionTable RunStateOptionRows();

// A row whose only name is the synopsis's first word.
TRunOption ValueOption(std::string synopsis, std::string meaning,
                       std::function<void(TRunOptions&, const std::string&, const std::string&)> take);
TRunOption FlagOption(std::string synopsis, std::string meaning, std::function<void(TRunOptions&)> take);
