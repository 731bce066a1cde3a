#include "sweep/options.h"

#include <algorithm>

#include "text/option_value.h"

namespace {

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
    o.Sweep.RunOptions.push_back(name);
    o.Sweep.RunOptions.insert(o.Sweep.RunOptions.end(), values.begin(), values.end());
}

// A count or a quantity for every run, judged here by the runner's own rule,
// so that a bad one is refused before any job is planned.
void CountToRuns(TOptions& o, const std::string& name, const std::vector<std::string>& values)
{
    PositiveWholeNumber(name, OnlyValue(values));
    PassToRuns(o, name, values);
}

void QuantityToRuns(TOptions& o, const std::string& name, const std::vector<std::string>& values)
{
    PositiveNumber(name, OnlyValue(values));
    PassToRuns(o, name, values);
}

const std::vector<TSweepOption> Table = {
    {"--out", "DIR", ForSweep, "the sweep's folder: new, empty, or holding this sweep",
     [](TOptions& o, const std::string& n, const auto& v) { o.Sweep.OutDir = OneLine(n, OnlyValue(v)); }},
    {"--setup", "FILE", ForSweep, "the base set-up, from a file",
     [](TOptions& o, const std::string&, const auto& v) { o.Sweep.SetupFile = OnlyValue(v); }},
    {"--preset", "NAME", ForSweep, "the base set-up, built in (trajectories-run --list-presets)",
     [](TOptions& o, const std::string&, const auto& v) { o.Sweep.Preset = OnlyValue(v); }},
    {"--vary", "FIELD TEXT...", ForSweep, "a field and its texts as typed, or lin|log FROM TO COUNT",
     [](TOptions& o, const std::string&, const auto& v) {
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
    {"--jobs", "N", ForSweep, "jobs at a time on this machine (default: every core)",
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
    {"--figure", "NAME", ForSweep | ForGather, "the figure the picture shows (default largest_abs_dE)",
     [](TOptions& o, const std::string&, const auto& v) { o.Figure = OnlyValue(v); }},
    {"--png", "FILE", ForGather, "the picture's file (default DIR/figure.png)",
     [](TOptions& o, const std::string&, const auto& v) { o.Png = OnlyValue(v); }},
    {"--partial", "", ForSweep | ForGather, "write the table even when jobs are missing or unfinished",
     [](TOptions& o, const std::string&, const auto&) { o.Partial = true; }},
    {"--runner", "PATH", ForSweep, "the trajectories-run to run (default: the one beside this program)",
     [](TOptions& o, const std::string&, const auto& v) { o.Runner = OnlyValue(v); }},
};

TOptions Parse(const std::vector<std::string>& args, TCommands command)
{
    TOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const auto option = std::find_if(Table.begin(), Table.end(), [&](const TSweepOption& s) {
            return name == s.Name && (s.Commands & command) != 0;
        });
        if (option == Table.end()) throw OptionError("unknown option '" + name + "'");
        const std::string value = option->Value;
        std::vector<std::string> values;
        if (!value.empty()) {
            if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
            values.push_back(args[++i]);
        }
        // A field's texts run up to the next option, so that "-0,5" is a text.
        if (value.ends_with("..."))
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) values.push_back(args[++i]);
        option->Set(o, name, values);
    }
    return o;
}

}  // namespace

const std::vector<TSweepOption>& OptionTable() { return Table; }

TOptions ParseSweepOptions(const std::vector<std::string>& args)
{
    TOptions o = Parse(args, ForSweep);
    if (o.Sweep.OutDir.empty()) throw OptionError("--out DIR is needed");
    if (o.Sweep.SetupFile.empty() == o.Sweep.Preset.empty())
        throw OptionError("give one of --setup FILE and --preset NAME");
    if (o.Vary.empty()) throw OptionError("give at least one --vary FIELD TEXT...");
    const auto& run = o.Sweep.RunOptions;
    if (std::find(run.begin(), run.end(), "--passes") == run.end()) throw OptionError("a sweep needs --passes N");
    return o;
}

TOptions ParseGatherOptions(const std::vector<std::string>& args) { return Parse(args, ForGather); }

std::string OptionHelp()
{
    std::string help = "options:\n";
    for (const TSweepOption& s : Table) {
        std::string left = std::string("  ") + s.Name + (*s.Value ? std::string(" ") + s.Value : "");
        left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
        help += left + s.Meaning +
                ((s.Commands & ForGather) ? (s.Commands & ForSweep ? " (also gather)" : " (gather)") : "") + "\n";
    }
    return help;
}
