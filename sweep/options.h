// The options of trajectories-sweep and of its gather command, each
// declared once: the table below drives the parsing, the help text and the
// check that its manual page (docs/trajectories-sweep.md) lists exactly these options.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sweep/sweep.h"
#include "text/option_parser.h"

struct TOptions {
    TSweep Sweep;
    std::vector<std::pair<std::string, std::vector<std::string>>> Vary;  // field name, words
    int Jobs = 0;                                                        // 0: every core
    bool Slurm = false, Submit = false, Wait = false, Partial = false;
    bool Progress = false, RetryFailed = false;
    std::size_t Chunk = 1;
    std::size_t MaxArraySize = 0;    // 0: the cluster's, read with scontrol
    std::size_t RequeueBefore = 60;  // seconds, with --slurm and --checkpoint-every
    std::vector<std::string> SbatchOptions;
    std::string Figure = "largest_abs_dE";
    std::string Png;  // gather's picture; "" for the sweep folder's figure.png
    std::string Runner;
    bool Yes = false;                // a plan of very many jobs confirmed
    std::vector<std::string> Given;  // the options of the command line, by name
};

// Which commands take an option.
enum TCommands : unsigned { ForSweep = 1, ForGather = 2, ForStatus = 4 };

// A row of the one option engine (text/option_parser.h) that reads into
// the sweep's options; its Commands are TCommands.
using TSweepOption = TOptionRow<TOptions>;

const std::vector<TSweepOption>& OptionTable();

// The options of a sweep, or of gather (after its folder). Throws
// OptionError, whose message names the option and the mistake.
TOptions ParseSweepOptions(const std::vector<std::string>& args);
TOptions ParseGatherOptions(const std::vector<std::string>& args);
TOptions ParseStatusOptions(const std::vector<std::string>& args);

// The table as --help shows it.
std::string OptionHelp();
