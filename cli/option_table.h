// Every option of trajectories-run, declared once: the table drives the
// parsing, the message for a bad value, the usage line and --help, and the
// README's option table is checked against it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TRunOptions;

struct TRunOption {
    // As the usage line, --help and the README show it: "--passes N".
    std::string Synopsis;
    // What it does, as --help shows it; the README's cell says the same with
    // code marks around the names.
    std::string Meaning;
    // The arguments that name it: its first word, or more ("--help", "-h").
    std::vector<std::string> Names;
    // A flag takes no value; every other option takes the next argument
    // verbatim, so that texts such as "-0,5", "" or "-x" pass through.
    bool TakesValue = true;
    // Reads the value (empty for a flag) into the options, or throws
    // UsageError naming `name` and saying why.
    std::function<void(TRunOptions& options, const std::string& name, const std::string& value)> Take;
};

using TRunOptionTable = std::vector<TRunOption>;

// The rows, in the order --help and the README list them.
const TRunOptionTable& RunOptionTable();

// The rows of each group of options, in their own files.
TRunOptionTable KeepOptionRows();
TRunOptionTable AnalysisOptionRows();
TRunOptionTable RunStateOptionRows();

// A row whose only name is the synopsis's first word.
TRunOption ValueOption(std::string synopsis, std::string meaning,
                       std::function<void(TRunOptions&, const std::string&, const std::string&)> take);
TRunOption FlagOption(std::string synopsis, std::string meaning, std::function<void(TRunOptions&)> take);
