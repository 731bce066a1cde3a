/*
 * Turns the command lines of a sweep, of gather and of status into a TOptions. One table holds
 * each option's name, value form, commands, meaning and setter; it is converted once into the rows
 * that ReadOptions is given and that OptionHelp prints. Each setter is wrapped so that the
 * option's name also lands in Given, which CheckNeeds reads once the whole line is parsed. Only
 * the sweep's parser goes on to check for missing and conflicting options; what is refused here is
 * thrown as OptionError.
 */
#include "sweep/options.h"

#include <algorithm>

#include "text/option_value.h"

namespace {

// The list must hold at least one value, since front() of an empty vector is undefined. Only rows
// that declare a value may use this, or a setter that calls it.
const std::string& OnlyValue(const std::vector<std::string>& values) { return values.front(); }

// A text that goes into the sweep's scripts as one line: a line break
// would end it there and start a line of its own.
const std::string& OneLine(const std::string& option, const std::string& text)
{
    if (text.find_first_of("\n\r") != std::string::npos) throw OptionError(option + " cannot hold a line break");
    return text;
}

std::size_t Count(const std::string& option, const std::string& text)
{
    return static_cast<std::size_t>(PositiveWholeNumber(option, text));
}

// The runner's own options, passed to every run as given.
void PassToRuns(TOptions& o, const std::string& name, const std::vector<std::string>& values)
{
    // Name and values become separate words: "--passes 100" adds "--passes" and "100", a switch
    // adds its name alone. ParseSweepOptions later searches this same list for --passes and
    // --megno, so the names must go in unchanged.
    o.Sweep.RunOptions.push_back(name);
    o.Sweep.RunOptions.insert(o.Sweep.RunOptions.end(), values.begin(), values.end());
}

// A count or a quantity for every run, judged here by the runner's own rule,
// so that a bad one is refused before any job is planned.
void CountToRuns(TOptions& o, const std::string& name, const std::vector<std::string>& values)
{
    // Called for its refusal only: the number is dropped, and the runs get the text as it was
    // typed.
    PositiveWholeNumber(name, OnlyValue(values));
    PassToRuns(o, name, values);
}

void QuantityToRuns(TOptions& o, const std::string& name, const std::vector<std::string>& values)
{
    PositiveNumber(name, OnlyValue(values));
    PassToRuns(o, name, values);
}

// A row as the table below declares it: the name, its value ("" for a
// switch; "FIELD TEXT..." takes the words up to the next "--"), the commands
// that take it, one line of meaning, and what it sets.
struct TSweepRow {
    const char* Name;
    const char* Value;
    unsigned Commands;
    const char* Meaning;
    // A plain function pointer, so a setter is a named function or a lambda that captures nothing.
    // It is handed the option's name so that one function can serve several rows, as PassToRuns
    // does for --stop-on and --newtonian.
    void (*Set)(TOptions& options, const std::string& name, const std::vector<std::string>& values);
};

// The help lists the options in this order. Commands is a set of bits, so a row taken by two
// commands joins them with |. A setter that assigns keeps the last value it is given, while those
// of --vary, --sbatch-option and the options passed to the runs add to a list.
const TSweepRow Rows[] = {
    {"--out", "DIR", ForSweep, "the sweep's folder: new, empty, or holding this sweep",
     [](TOptions& o, const std::string& n, const auto& v) { o.Sweep.OutDir = OneLine(n, OnlyValue(v)); }},
    {"--setup", "FILE", ForSweep, "the base set-up, from a file",
     [](TOptions& o, const std::string&, const auto& v) { o.Sweep.SetupFile = OnlyValue(v); }},
    {"--preset", "NAME", ForSweep, "the base set-up, built in (trajectories-run --list-presets)",
     [](TOptions& o, const std::string&, const auto& v) { o.Sweep.Preset = OnlyValue(v); }},
    {"--vary", "FIELD TEXT...", ForSweep, "a field and its texts as typed, or lin|log FROM TO COUNT",
     [](TOptions& o, const std::string&, const auto& v) {
         // The first word is the field and the rest are its texts: "--vary m3 1 2" stores m3 with
         // the texts "1" and "2". The words are kept as typed, because reading them takes the base
         // set-up's decimal separator, which is not known until that set-up is loaded.
         o.Vary.emplace_back(v.front(), std::vector<std::string>(v.begin() + 1, v.end()));
     }},
    {"--zip", "", ForSweep, "pair the i-th texts of the varied fields instead of every combination",
     [](TOptions& o, const std::string&, const auto&) { o.Sweep.Combine = TCombine::Zip; }},
    {"--passes", "N", ForSweep, "passes of each run (needed)", CountToRuns},
    {"--stop-on", "TYPES", ForSweep, "event types that stop a run", PassToRuns},
    {"--escape-radius", "R", ForSweep, "the escape event's radius", QuantityToRuns},
    {"--newtonian", "", ForSweep, "Newtonian gravity in every run", PassToRuns},
    {"--megno", "", ForSweep, "the chaos indicators in every run: mean_megno, lcn, megno_ended in the table",
     PassToRuns},
    {"--every", "K", ForSweep, "a state row every K passes in each job's state.csv", CountToRuns},
    {"--csv", "", ForSweep, "keep each job's state rows, diagnostics, pairs and events",
     [](TOptions& o, const std::string&, const auto&) { o.Sweep.KeepCsv = true; }},
    {"--jobs", "N", ForSweep | ForStatus, "jobs at a time on this machine (default: every core)",
     [](TOptions& o, const std::string& n, const auto& v) { o.Jobs = static_cast<int>(Count(n, OnlyValue(v))); }},
    {"--slurm", "", ForSweep, "write sweep.sbatch, a Slurm job array, instead of running here",
     [](TOptions& o, const std::string&, const auto&) { o.Slurm = true; }},
    {"--chunk", "K", ForSweep, "jobs of each array task (default 1)",
     [](TOptions& o, const std::string& n, const auto& v) { o.Chunk = Count(n, OnlyValue(v)); }},
    {"--sbatch-option", "OPT", ForSweep, "an #SBATCH line of one sbatch option, --name=value",
     [](TOptions& o, const std::string& n, const auto& v) { o.SbatchOptions.push_back(OneLine(n, OnlyValue(v))); }},
    {"--submit", "", ForSweep, "submit the array with sbatch",
     [](TOptions& o, const std::string&, const auto&) { o.Submit = true; }},
    {"--wait", "", ForSweep, "wait for the submitted array, then gather",
     [](TOptions& o, const std::string&, const auto&) { o.Wait = true; }},
    {"--checkpoint-every", "N", ForSweep,
     "each job keeps a checkpoint every N passes and goes on from it when run again",
     [](TOptions& o, const std::string& n, const auto& v) { o.Sweep.CheckpointEvery = Count(n, OnlyValue(v)); }},
    {"--max-array-size", "N", ForSweep,
     "tasks a Slurm job array may have (default: the cluster's MaxArraySize, else 1001)",
     [](TOptions& o, const std::string& n, const auto& v) { o.MaxArraySize = Count(n, OnlyValue(v)); }},
    {"--requeue-before", "S", ForSweep,
     "with --checkpoint-every: requeue a Slurm task S seconds before its time limit (default 60; 0: never)",
     [](TOptions& o, const std::string& n, const auto& v) {
         // Zero means never and is caught as the exact text "0", before Count, which takes
         // positive whole numbers.
         o.RequeueBefore = OnlyValue(v) == "0" ? 0 : Count(n, OnlyValue(v));
     }},
    {"--progress", "", ForSweep, "progress lines on standard error where it is no terminal",
     [](TOptions& o, const std::string&, const auto&) { o.Progress = true; }},
    {"--retry-failed", "", ForStatus, "run the failed jobs again (their Slurm tasks, or here)",
     [](TOptions& o, const std::string&, const auto&) { o.RetryFailed = true; }},
    {"--figure", "NAME", ForSweep | ForGather, "the figure the picture shows (default largest_abs_dE)",
     [](TOptions& o, const std::string&, const auto& v) { o.Figure = OnlyValue(v); }},
    {"--png", "FILE", ForGather, "the picture's file (default DIR/figure.png)",
     [](TOptions& o, const std::string&, const auto& v) { o.Png = OnlyValue(v); }},
    {"--partial", "", ForSweep | ForGather, "write the table even when jobs are missing or unfinished",
     [](TOptions& o, const std::string&, const auto&) { o.Partial = true; }},
    {"--runner", "PATH", ForSweep | ForStatus, "the trajectories-run to run (default: the one beside this program)",
     [](TOptions& o, const std::string&, const auto& v) { o.Runner = OnlyValue(v); }},
    {"--yes", "", ForSweep, "plan a sweep of very many jobs (its size is said when it asks)",
     [](TOptions& o, const std::string&, const auto&) { o.Yes = true; }},
};

// Options that mean something only beside another, or never beside it:
// ignored, they would run a sweep meant for a cluster on this machine.
struct TOptionNeed {
    const char* Option;
    const char* Other;
    bool Needed;  // else excluded
};
// The needs chain: --wait needs --submit, which in turn needs --slurm, so --wait without --slurm
// is refused by one row or the other.
const TOptionNeed Needs[] = {
    {"--chunk", "--slurm", true}, {"--sbatch-option", "--slurm", true}, {"--submit", "--slurm", true},
    {"--wait", "--submit", true}, {"--jobs", "--slurm", false},
};

void CheckNeeds(const TOptions& o)
{
    // Goes by the names given, not by the values set, so "--chunk 1" without --slurm is refused
    // even though 1 is the default.
    auto given = [&](const char* name) { return std::find(o.Given.begin(), o.Given.end(), name) != o.Given.end(); };
    // One comparison serves both kinds of row. --chunk without --slurm compares false with true
    // and is refused; --jobs with --slurm compares true with false and is refused too.
    for (const TOptionNeed& n : Needs)
        if (given(n.Option) && given(n.Other) != n.Needed)
            throw OptionError(std::string(n.Option) + (n.Needed ? " needs " : " does not go with ") + n.Other);
}

std::vector<TSweepOption> EngineRows()
{
    std::vector<TSweepOption> rows;
    for (const TSweepRow& r : Rows) {
        // The value's text decides how many words the option takes: "" none, an ending of "..."
        // one and those following, anything else exactly one. A new row must therefore spell its
        // value in one of these forms.
        const std::string value = r.Value;
        rows.push_back({std::string(r.Name) + (value.empty() ? "" : " " + value),
                        r.Meaning,
                        {r.Name},
                        value.empty()            ? TOptionValues::None
                        : value.ends_with("...") ? TOptionValues::OneAndFollowing
                                                 : TOptionValues::One,
                        r.Commands,
                        [set = r.Set](TOptions& o, const std::string& name, const std::vector<std::string>& values) {
                            set(o, name, values);
                            // Noted only after the setter has returned, so an option whose value
                            // is refused is not recorded as given.
                            o.Given.push_back(name);
                        }});
    }
    return rows;
}

TOptions Parse(const std::vector<std::string>& args, TCommands command)
{
    TOptions o;
    ReadOptions(OptionTable(), args, o, command);
    return o;
}

}  // namespace

const std::vector<TSweepOption>& OptionTable()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and parsing and help share the same rows.
    static const std::vector<TSweepOption> table = EngineRows();
    return table;
}

TOptions ParseSweepOptions(const std::vector<std::string>& args)
{
    TOptions o = Parse(args, ForSweep);
    if (o.Sweep.OutDir.empty()) throw OptionError("--out DIR is needed");
    // The two sides are equal when both are empty or both are filled, so this refuses neither as
    // well as both.
    if (o.Sweep.SetupFile.empty() == o.Sweep.Preset.empty())
        throw OptionError("give one of --setup FILE and --preset NAME");
    if (o.Vary.empty()) throw OptionError("give at least one --vary FIELD TEXT...");
    // Options for the runner are not fields of TOptions but words in this list, so whether one was
    // given is found by searching for its name.
    const auto& run = o.Sweep.RunOptions;
    if (std::find(run.begin(), run.end(), "--passes") == run.end()) throw OptionError("a sweep needs --passes N");
    CheckNeeds(o);
    // A checkpoint does not keep the chaos indicators, which the runner
    // refuses to start again.
    if (o.Sweep.CheckpointEvery && std::find(run.begin(), run.end(), "--megno") != run.end())
        throw OptionError(
            "--megno cannot go with --checkpoint-every: a job's checkpoint does not keep the chaos "
            "indicators");
    return o;
}

// Gather and status have no option that must be given and skip the sweep's checks; what is left
// out keeps the defaults of TOptions.
TOptions ParseGatherOptions(const std::vector<std::string>& args) { return Parse(args, ForGather); }
TOptions ParseStatusOptions(const std::vector<std::string>& args) { return Parse(args, ForStatus); }

std::string OptionHelp()
{
    std::string help = "options:\n";
    for (const TSweepOption& s : OptionTable()) {
        // Names the other commands that take the option: --figure gets " (also gather)", --png,
        // which a sweep does not take, gets " (gather)", and an option of the sweep alone gets
        // nothing.
        std::string also;
        if (s.Commands & ForGather) also += std::string(also.empty() ? "" : ", ") + "gather";
        if (s.Commands & ForStatus) also += std::string(also.empty() ? "" : ", ") + "status";
        if (!also.empty()) also = (s.Commands & ForSweep) ? " (also " + also + ")" : " (" + also + ")";
        help += OptionHelpLines(s.Synopsis, s.Meaning + also, 26, 110);
    }
    return help;
}
