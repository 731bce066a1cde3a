/*
 * Turns a sweep's definition into job folders and finds those folders again later. PlanJobs checks
 * the folder against the definition and base set-up stored in it, stores them if they are new, and
 * writes the set-up, varied texts and command of each job not yet finished. The later queries need
 * only the folder: PlannedJobNames gets the job count from the stored definition, and JobFolders,
 * PendingJobs and UnplannedEntries build on its names. The definition's text is therefore both a
 * fingerprint compared byte for byte and a format read back, so its writer and reader must change
 * together.
 */
#include "sweep/sweep.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>

#include "setups/presets.h"
#include "setups/setup_file.h"
#include "sweep/files.h"
#include "sweep/job.h"
#include "sweep/resume.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DefinitionFile = "sweep.txt";
constexpr const char* BaseFile = "base.json";  // the base set-up as the sweep began
constexpr const char* LockFile = "sweep.lock";
constexpr const char* JobsFolder = "jobs";
constexpr const char* VariedFile = "varied";  // "Edit<n>\0text\0" per varied field

// What defines a sweep's jobs beside its base set-up, as text: running a
// sweep again into the same folder must define the same jobs.
std::string Definition(const TSweep& sweep, std::size_t jobCount)
{
    // The checkpoint interval and the runner are not part of this text, so they may change between
    // runs into the same folder. A change to a run option, a varied field, its texts or their
    // order makes it another sweep.
    std::ostringstream d;
    d << "combine " << (sweep.Combine == TCombine::Zip ? "zip" : "product") << "\n";
    for (const TVariation& v : sweep.Variations) {
        d << "vary Edit" << v.Field->Number;
        // Quoting keeps a text with spaces one word, which WordCount needs to count the texts
        // again.
        for (const std::string& t : v.Texts) d << " " << ShellQuoted(t);
        d << "\n";
    }
    d << "run";
    for (const std::string& o : sweep.RunOptions) d << " " << ShellQuoted(o);
    d << "\ncsv " << (sweep.KeepCsv ? "yes" : "no") << "\n";
    d << "jobs " << jobCount << "\n";
    return d.str();
}

// The words of a line as Definition writes them: bare, or quoted by
// ShellQuoted; none when a quote is left open.
std::optional<std::size_t> WordCount(const std::string& line)
{
    // A word is counted at its first character, and spaces inside quotes do not end it: vary Edit3
    // '1 2' 5 has 4 words.
    std::size_t words = 0;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            quoted = c != '\'';
        } else if (c == ' ') {
            inWord = false;
        } else {
            words += !inWord;
            inWord = true;
            if (c == '\'') quoted = true;
            // Outside quotes a backslash takes the next character with it. In 'it'\''s' the
            // escaped quote so opens nothing, and the whole is one word.
            if (c == '\\') ++i;
        }
    }
    if (quoted) return std::nullopt;
    return words;
}

// The job count a definition states, when it is the count its own vary
// lines make and no more than a sweep may have: a count edited into the
// file cannot make the sweep plan or gather jobs that no line defines.
std::optional<std::size_t> DefinedJobCount(const std::string& definition)
{
    std::istringstream lines(definition);
    std::string line;
    std::optional<TCombine> combine;
    std::vector<std::size_t> textCounts;
    std::optional<std::int64_t> stated;
    while (std::getline(lines, line)) {
        if (line == "combine zip" || line == "combine product") {
            combine = line == "combine zip" ? TCombine::Zip : TCombine::Product;
        } else if (line.starts_with("vary ")) {
            const std::optional<std::size_t> words = WordCount(line);
            // A line needs the word vary, the field and at least one text; the first two are not
            // counted as texts, so vary Edit3 0.1 0.2 gives 2.
            if (!words || *words < 3) return std::nullopt;
            textCounts.push_back(*words - 2);
        } else if (line.starts_with("jobs ")) {
            stated = ParseInteger(line.substr(5));
        }
    }
    if (!combine || !stated || textCounts.empty()) return std::nullopt;
    const std::optional<std::size_t> count = CombinationCount(textCounts, *combine);
    // The count is worked out from the vary lines and the stated one only has to agree. A negative
    // stated count becomes a huge unsigned number in the cast and does not match.
    if (!count || *count > MaxJobs || static_cast<std::uint64_t>(*stated) != *count) return std::nullopt;
    return *count;
}

std::string JobName(std::size_t index, std::size_t count)
{
    // All names of a sweep share one width, at least 4, so that they sort as text in job order:
    // the first of 12 jobs is 0001, the first of 20000 is 00001. The index must be below count, or
    // the padding's length could wrap below zero.
    const std::size_t width = std::max<std::size_t>(4, std::to_string(count).size());
    std::string n = std::to_string(index + 1);
    return std::string(width - n.size(), '0') + n;
}

bool HasOption(const std::vector<std::string>& options, const std::string& name)
{
    return std::find(options.begin(), options.end(), name) != options.end();
}

}  // namespace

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
        // The value of --passes is copied: --passes 1000 adds --every 1000. Without a value to
        // copy, nothing is added.
        if (passes != sweep.RunOptions.end() && passes + 1 != sweep.RunOptions.end())
            a.insert(a.end(), {"--every", *(passes + 1)});
    }
    // 0 means that the job keeps no checkpoint.
    if (sweep.CheckpointEvery > 0) {
        const std::vector<std::string> keep = CheckpointArguments(sweep.CheckpointEvery);
        a.insert(a.end(), keep.begin(), keep.end());
    }
    return a;
}

TSetup LoadBase(const TSweep& sweep)
{
    // A named preset takes precedence; SetupFile is read only when Preset is empty.
    if (!sweep.Preset.empty()) {
        const TPreset* preset = FindPreset(sweep.Preset);
        if (!preset)
            throw SweepError("no built-in set-up named '" + sweep.Preset + "' (trajectories-run --list-presets)");
        return preset->Setup;
    }
    return ReadSetupFile(sweep.SetupFile);
}

TLock LockSweepFolder(const std::string& outDir, bool starting)
{
    const fs::path out = outDir;
    // The checks come before the folder and its lock file are made, so a refused folder is left as
    // it was. A lock file alone is enough to pass: a sweep that stopped after taking the lock but
    // before writing its definition can start again.
    if (starting) {
        if (fs::exists(out) && !fs::is_directory(out)) throw SweepError("'" + outDir + "' is not a folder");
        // The user's own files are never mixed into a sweep, nor replaced by
        // its table.
        if (fs::is_directory(out) && !fs::is_empty(out) && !fs::exists(out / DefinitionFile) &&
            !fs::exists(out / LockFile))
            throw SweepError("'" + outDir + "' holds files but no sweep; give an empty or new folder");
        fs::create_directories(out);
    } else if (!fs::exists(out / DefinitionFile)) {
        throw SweepError("'" + outDir + "' holds no sweep");
    }
    std::optional<TLock> lock = TLock::TryTake((out / LockFile).string(), false);
    if (!lock) throw SweepError("'" + outDir + "' is in use by another sweep or gather; run this once it has ended");
    // Ownership of the lock passes to the caller, who has to keep it for as long as it works in
    // the folder.
    return std::move(*lock);
}

std::vector<std::string> PlanJobs(const TSweep& sweep, const std::string& runner)
{
    const fs::path out = sweep.OutDir;
    const TSetup base = LoadBase(sweep);
    const auto combinations = Combinations(sweep.Variations, sweep.Combine);
    const std::string definition = Definition(sweep, combinations.size());
    const std::string baseJson = SetupJson(base);
    const fs::path definitionPath = out / DefinitionFile, basePath = out / BaseFile;
    // This comparison and the one of the base come before anything is written, so a refused sweep
    // changes nothing in the folder.
    if (fs::exists(definitionPath) && ReadFolderFile(definitionPath.string(), MaxDefinitionBytes) != definition)
        throw SweepError("'" + out.string() + "' holds another sweep (" + DefinitionFile +
                         "); give an empty or new folder");
    // The base's content defines the sweep, not its name: a base file edited
    // since the sweep began would mix two sweeps in one table.
    if (fs::exists(basePath) && ReadFolderFile(basePath.string(), MaxSetupBytes) != baseJson)
        throw SweepError("the base set-up is not the one this sweep began with (" + basePath.string() +
                         "); give a new folder, or --setup " + basePath.string() + " to run the jobs left");
    fs::create_directories(out / JobsFolder);
    // The base is written before the definition, by which LockSweepFolder knows a sweep. A stop
    // between the two leaves a base without a definition, and the next run still compares against
    // that base.
    if (!fs::exists(basePath)) WriteAtomically(basePath.string(), baseJson);
    if (!fs::exists(definitionPath)) WriteAtomically(definitionPath.string(), definition);

    const std::vector<std::string> arguments = JobArguments(sweep);
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const fs::path dir = out / JobsFolder / JobName(i, combinations.size());
        folders.push_back(dir.string());
        // A finished job's files are left alone, though its folder is still returned. An
        // unfinished job gets its set-up, varied texts and command written again, which is how a
        // changed runner or checkpoint interval reaches it.
        if (JobFinished(dir.string())) continue;
        fs::create_directories(dir);
        // Each job starts from a fresh copy of the base, so no text of the job before carries
        // over.
        TSetup setup = base;
        std::string varied, note = "Sweep job " + JobName(i, combinations.size()) + ":";
        for (std::size_t k = 0; k < sweep.Variations.size(); ++k) {
            const TField& field = *sweep.Variations[k].Field;
            // Field numbers start at 1 and Texts at 0, so Edit3 is Texts[2]. The texts of a
            // combination stand in the order of Variations.
            setup.Texts[field.Number - 1] = combinations[i][k];
            // The NUL is added as a single character, so it stays in the string; VariedTexts
            // splits on it.
            varied += "Edit" + std::to_string(field.Number) + '\0' + combinations[i][k] + '\0';
            note += " " + FieldDescription(field) + " = " + combinations[i][k] + ";";
        }
        setup.Note = note;
        SaveSetupFile((dir / JobSetupFile).string(), setup);
        WriteAtomically((dir / VariedFile).string(), varied);
        WriteJobCommand(dir.string(), runner, arguments);
    }
    return folders;
}

std::vector<std::string> PlannedJobNames(const std::string& outDir)
{
    const std::string path = (fs::path(outDir) / DefinitionFile).string();
    // The count comes from the definition and not from the folders under jobs, so a job whose
    // folder is missing is still named.
    const std::optional<std::size_t> count = DefinedJobCount(ReadFolderFile(path, MaxDefinitionBytes));
    if (!count) throw SweepError("'" + outDir + "' holds no sweep this program can read (" + DefinitionFile + ")");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < *count; ++i) names.push_back(JobName(i, *count));
    return names;
}

std::string JobFolder(const std::string& outDir, const std::string& name)
{
    return (fs::path(outDir) / JobsFolder / name).string();
}

std::vector<std::string> JobFolders(const std::string& outDir)
{
    std::vector<std::string> folders;
    for (const std::string& name : PlannedJobNames(outDir)) folders.push_back(JobFolder(outDir, name));
    return folders;
}

std::vector<std::string> UnplannedEntries(const std::string& outDir)
{
    const std::vector<std::string> planned = PlannedJobNames(outDir);
    std::vector<std::string> extra;
    const fs::path jobs = fs::path(outDir) / JobsFolder;
    if (!fs::is_directory(jobs)) return extra;
    for (const auto& entry : fs::directory_iterator(jobs)) {
        const std::string name = entry.path().filename().string();
        // The binary search needs the names in text order, which JobName's common width provides.
        if (!std::binary_search(planned.begin(), planned.end(), name)) extra.push_back(entry.path().string());
    }
    // A directory is listed in no particular order, so the result is sorted to be the same each
    // time.
    std::sort(extra.begin(), extra.end());
    return extra;
}

std::vector<std::string> PendingJobs(const std::string& outDir)
{
    std::vector<std::string> pending;
    // The jobs left keep their planned order, and each call looks at the folders anew.
    for (const std::string& folder : JobFolders(outDir))
        if (!JobFinished(folder)) pending.push_back(folder);
    return pending;
}

std::vector<std::pair<std::string, std::string>> VariedTexts(const std::string& jobDir)
{
    std::string content;
    try {
        content = ReadFolderFile((fs::path(jobDir) / VariedFile).string(), MaxJobFileBytes);
    } catch (const SweepError& e) {
        throw SweepError(std::string("its varied texts cannot be read: ") + e.what());
    }
    std::vector<std::pair<std::string, std::string>> varied;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nameEnd = content.find('\0', start);
        // A missing first NUL is passed on as npos, so the one test below catches a pair cut off
        // in its name or in its text. For Edit3 with the text 0.5, nameEnd is 5, textEnd is 9 and
        // the next pair starts at 10. An empty text is accepted.
        const std::size_t textEnd = nameEnd == std::string::npos ? nameEnd : content.find('\0', nameEnd + 1);
        if (textEnd == std::string::npos) throw SweepError("its varied texts cannot be read");
        varied.emplace_back(content.substr(start, nameEnd - start), content.substr(nameEnd + 1, textEnd - nameEnd - 1));
        start = textEnd + 1;
    }
    return varied;
}
