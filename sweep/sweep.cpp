#include "sweep/sweep.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "setups/presets.h"
#include "setups/setup_file.h"
#include "sweep/files.h"
#include "sweep/job.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DefinitionFile = "sweep.txt";
constexpr const char* JobsFolder = "jobs";
constexpr const char* VariedFile = "varied";  // "Edit<n>\0text\0" per varied field

// What defines a sweep's jobs, as text: running a sweep again into the same
// folder must define the same jobs.
std::string Definition(const TSweep& sweep)
{
    std::ostringstream d;
    d << "base " << (sweep.Preset.empty() ? "file " + sweep.SetupFile : "preset " + sweep.Preset) << "\n";
    d << "combine " << (sweep.Combine == TCombine::Zip ? "zip" : "product") << "\n";
    for (const TVariation& v : sweep.Variations) {
        d << "vary Edit" << v.Field->Number;
        for (const std::string& t : v.Texts) d << " " << ShellQuoted(t);
        d << "\n";
    }
    d << "run";
    for (const std::string& o : sweep.RunOptions) d << " " << ShellQuoted(o);
    d << "\ncsv " << (sweep.KeepCsv ? "yes" : "no") << "\n";
    return d.str();
}

std::string JobName(std::size_t index, std::size_t count)
{
    const std::size_t width = std::max<std::size_t>(4, std::to_string(count).size());
    std::string n = std::to_string(index + 1);
    return std::string(width - n.size(), '0') + n;
}

bool HasOption(const std::vector<std::string>& options, const std::string& name)
{
    return std::find(options.begin(), options.end(), name) != options.end();
}

// The runner's arguments for a job, run in the job's folder.
std::vector<std::string> JobArguments(const TSweep& sweep)
{
    std::vector<std::string> a = {"--setup", JobSetupFile, "--summary", JobPartialSummaryFile, "--quiet"};
    a.insert(a.end(), sweep.RunOptions.begin(), sweep.RunOptions.end());
    if (sweep.KeepCsv) {
        a.insert(a.end(), {"--diagnostics", "diagnostics.csv", "--pairs", "pairs.csv", "--events", "events.jsonl"});
    } else if (!HasOption(sweep.RunOptions, "--every")) {
        // Only the state after the last pass: a row per body and pass
        // would fill a disk over a long sweep.
        const auto passes = std::find(sweep.RunOptions.begin(), sweep.RunOptions.end(), "--passes");
        if (passes != sweep.RunOptions.end() && passes + 1 != sweep.RunOptions.end())
            a.insert(a.end(), {"--every", *(passes + 1)});
    }
    return a;
}

}  // namespace

TSetup LoadBase(const TSweep& sweep)
{
    if (!sweep.Preset.empty()) {
        const TPreset* preset = FindPreset(sweep.Preset);
        if (!preset) throw SweepError("no built-in set-up named '" + sweep.Preset + "' (trajectories-run --list-presets)");
        return preset->Setup;
    }
    return ReadSetupFile(sweep.SetupFile);
}

std::vector<std::string> PlanJobs(const TSweep& sweep)
{
    const fs::path out = sweep.OutDir;
    fs::create_directories(out / JobsFolder);
    const std::string definition = Definition(sweep);
    const fs::path definitionPath = out / DefinitionFile;
    if (fs::exists(definitionPath)) {
        if (ReadWhole(definitionPath.string()) != definition)
            throw SweepError("'" + out.string() + "' holds another sweep (" + DefinitionFile +
                             "); give an empty or new folder");
    } else {
        WriteAtomically(definitionPath.string(), definition);
    }

    const TSetup base = LoadBase(sweep);
    const auto combinations = Combinations(sweep.Variations, sweep.Combine);
    const std::vector<std::string> arguments = JobArguments(sweep);
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const fs::path dir = out / JobsFolder / JobName(i, combinations.size());
        folders.push_back(dir.string());
        if (JobFinished(dir.string())) continue;
        fs::create_directories(dir);
        TSetup setup = base;
        std::string varied, note = "Sweep job " + JobName(i, combinations.size()) + ":";
        for (std::size_t k = 0; k < sweep.Variations.size(); ++k) {
            const TField& field = *sweep.Variations[k].Field;
            setup.Texts[field.Number - 1] = combinations[i][k];
            varied += "Edit" + std::to_string(field.Number) + '\0' + combinations[i][k] + '\0';
            note += " " + FieldDescription(field) + " = " + combinations[i][k] + ";";
        }
        setup.Note = note;
        SaveSetupFile((dir / JobSetupFile).string(), setup);
        WriteAtomically((dir / VariedFile).string(), varied);
        WriteJobCommand(dir.string(), arguments);
    }
    return folders;
}

std::vector<std::string> JobFolders(const std::string& outDir)
{
    std::vector<std::string> folders;
    const fs::path jobs = fs::path(outDir) / JobsFolder;
    if (!fs::is_directory(jobs)) throw SweepError("'" + outDir + "' holds no sweep");
    for (const auto& entry : fs::directory_iterator(jobs))
        if (entry.is_directory()) folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<std::string> PendingJobs(const std::string& outDir)
{
    std::vector<std::string> pending;
    for (const std::string& folder : JobFolders(outDir))
        if (!JobFinished(folder)) pending.push_back(folder);
    return pending;
}

std::vector<std::pair<std::string, std::string>> VariedTexts(const std::string& jobDir)
{
    const std::string content = ReadWhole((fs::path(jobDir) / VariedFile).string());
    std::vector<std::pair<std::string, std::string>> varied;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nameEnd = content.find('\0', start);
        const std::size_t textEnd = content.find('\0', nameEnd + 1);
        if (nameEnd == std::string::npos || textEnd == std::string::npos) break;
        varied.emplace_back(content.substr(start, nameEnd - start), content.substr(nameEnd + 1, textEnd - nameEnd - 1));
        start = textEnd + 1;
    }
    return varied;
}
