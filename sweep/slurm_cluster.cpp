/*
 * Talks to Slurm through its command-line tools and keeps two notes in the sweep's slurm folder.
 * NoteSlurmArrays writes which script starts at which task, and SubmitArray adds a line with the
 * job id and first task of each submission that answers with an id. SlurmTaskStates reads those
 * lines back, asks sacct or else scontrol for the states by array index, and adds the first task
 * to get a task's number in the sweep. Queries go through Ask, which turns a tool that cannot
 * start into a status; for sbatch that is an error.
 */
#include "sweep/slurm_cluster.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "process/child_process.h"
#include "sweep/files.h"
#include "sweep/plan.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SlurmDefaultMaxArraySize = 1001;

std::string ArraysFile(const std::string& outDir) { return (fs::path(outDir) / "slurm" / "arrays").string(); }
std::string SubmittedFile(const std::string& outDir) { return (fs::path(outDir) / "slurm" / "submitted").string(); }

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Nothing for text that is no integer, and for a negative one, so that the cast cannot wrap.
std::optional<std::size_t> Count(const std::string& text)
{
    const std::optional<std::int64_t> n = ParseInteger(text);
    if (!n || *n < 0) return std::nullopt;
    return static_cast<std::size_t>(*n);
}

TChildOutput Ask(const std::vector<std::string>& command)
{
    try {
        return RunChildForOutput(command, true);
    } catch (const ProcessError&) {
        // A tool that cannot start looks like one that failed, with the shell's status for a
        // command not found, so callers need to look only at Status.
        return {127, ""};
    }
}

// Array task indices as Slurm writes them: "5", "6-9", "[6-9%2]", "[1,3-4]".
std::vector<std::size_t> Indices(std::string text)
{
    std::vector<std::size_t> indices;
    // The bracket's content is taken first, then a limit after '%' is cut off: "[6-9%2]" becomes
    // "6-9%2", then "6-9", which gives 6, 7, 8 and 9.
    if (!text.empty() && text.front() == '[') text = text.substr(1, text.find(']') - 1);
    if (const auto limit = text.find('%'); limit != std::string::npos) text.resize(limit);
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        const auto dash = part.find('-');
        const auto from = Count(part.substr(0, dash));
        // A part without a dash is a range of one index.
        const auto to = dash == std::string::npos ? from : Count(part.substr(dash + 1));
        // A part that is no number is skipped, and a range that runs backwards adds nothing in the
        // loop below.
        if (!from || !to) continue;
        for (std::size_t i = *from; i <= *to; ++i) indices.push_back(i);
    }
    return indices;
}

// The first word of a state: "CANCELLED by 0" is CANCELLED.
std::string StateWord(const std::string& state) { return state.substr(0, state.find(' ')); }

// Each array's task states by their index in the array, from sacct.
std::map<std::string, std::map<std::size_t, std::string>> FromSacct(const std::vector<std::string>& ids)
{
    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
    // -X leaves out the job steps, -n the header, and -P separates the fields with '|', so a line
    // reads like 123_4|TIMEOUT or 123_[6-9]|PENDING.
    const TChildOutput out = Ask({"sacct", "-n", "-P", "-X", "-j", list, "-o", "JobID,State"});
    std::map<std::string, std::map<std::size_t, std::string>> states;
    if (out.Status != 0) return states;
    std::istringstream lines(out.Output);
    for (std::string line; std::getline(lines, line);) {
        const auto bar = line.find('|'), underscore = line.find('_');
        // The underscore has to stand before the bar, or the line names no array task.
        // 123_4|CANCELLED by 0 sets index 4 of array 123 to CANCELLED.
        if (bar == std::string::npos || underscore == std::string::npos || underscore > bar) continue;
        for (const std::size_t i : Indices(line.substr(underscore + 1, bar - underscore - 1)))
            states[line.substr(0, underscore)][i] = StateWord(line.substr(bar + 1));
    }
    return states;
}

// The same from the controller's memory of its jobs (MinJobAge), where
// the cluster keeps no accounting.
std::map<std::string, std::map<std::size_t, std::string>> FromScontrol(const std::vector<std::string>& ids)
{
    std::map<std::string, std::map<std::size_t, std::string>> states;
    for (const std::string& id : ids) {
        const TChildOutput out = Ask({"scontrol", "show", "job", "-o", id});
        if (out.Status != 0) continue;
        std::istringstream lines(out.Output);
        for (std::string line; std::getline(lines, line);) {
            std::string tasks, state;
            for (const std::string& word : Words(line)) {
                if (word.starts_with("ArrayTaskId=")) tasks = word.substr(12);
                if (word.starts_with("JobState=")) state = word.substr(9);
            }
            // Stored under the id that was asked for, whatever job id the line itself shows, so
            // that SlurmTaskStates finds it. A line without ArrayTaskId leaves tasks empty and
            // adds nothing.
            for (const std::size_t i : Indices(tasks)) states[id][i] = state;
        }
    }
    return states;
}

}  // namespace

std::size_t ClusterMaxArraySize()
{
    const TChildOutput out = Ask({"scontrol", "show", "config"});
    std::istringstream lines(out.Output);
    // A failed query never enters the loop, and the default is returned.
    for (std::string line; out.Status == 0 && std::getline(lines, line);) {
        const std::vector<std::string> w = Words(line);
        if (w.size() == 3 && w[0] == "MaxArraySize" && w[1] == "=")
            if (const auto n = Count(w[2])) return *n;
    }
    return SlurmDefaultMaxArraySize;
}

void NoteSlurmArrays(const std::string& outDir, const std::vector<std::string>& scripts, std::size_t maxArraySize,
                     std::size_t chunk)
{
    std::string text = "chunk " + std::to_string(chunk) + "\n";
    // Script a starts at task a * maxArraySize: with 1001, the second script's line starts with
    // 1001 and the third's with 2002.
    for (std::size_t a = 0; a < scripts.size(); ++a) text += std::to_string(a * maxArraySize) + " " + scripts[a] + "\n";
    WriteAtomically(ArraysFile(outDir), text);
}

TSlurmArrays NotedSlurmArrays(const std::string& outDir)
{
    TSlurmArrays arrays;
    std::istringstream lines(ReadFolderFileIfThere(ArraysFile(outDir), MaxDefinitionBytes));
    std::string line;
    // Without a chunk line at the top the result keeps Chunk 0 and no scripts, which callers take
    // for a sweep without arrays.
    if (!std::getline(lines, line) || !line.starts_with("chunk ")) return arrays;
    arrays.Chunk = Count(line.substr(6)).value_or(0);
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        const auto first = Count(line.substr(0, space));
        if (space == std::string::npos || !first) continue;
        // Only the first space separates, so a script's path may itself hold spaces.
        arrays.Scripts.push_back({*first, line.substr(space + 1)});
    }
    return arrays;
}

int SubmitArray(const std::string& outDir, const TSlurmArrays::TScript& script, const std::string& indices, bool wait,
                std::string* jobId)
{
    std::vector<std::string> command = {"sbatch", "--parsable"};
    if (wait) command.push_back("--wait");
    if (!indices.empty()) command.push_back("--array=" + indices);
    command.push_back(script.Path);
    TChildOutput out;
    try {
        out = RunChildForOutput(command, false);
    } catch (const ProcessError& e) {
        throw SweepError(std::string(e.what()) + " (scripts/install-deps installs it)");
    }
    std::fputs(out.Output.c_str(), stdout);
    std::fflush(stdout);
    // --parsable answers "ID" or "ID;CLUSTER".
    const std::string id = out.Output.substr(0, out.Output.find_first_of(";\n"));
    // Only an answer that begins with a numeric id is noted. The new line goes after the earlier
    // ones, because SlurmTaskStates relies on the order of submission.
    if (!id.empty() && Count(id)) {
        WriteAtomically(SubmittedFile(outDir), ReadFolderFileIfThere(SubmittedFile(outDir), MaxDefinitionBytes) + id +
                                                   " " + std::to_string(script.FirstTask) + "\n");
        if (jobId) *jobId = id;
    }
    return out.Status;
}

void WaitForSlurmJobs(const std::vector<std::string>& jobIds)
{
    std::string list;
    for (const std::string& id : jobIds) list += (list.empty() ? "" : ",") + id;
    // squeue lists what is pending or running; a job it no longer knows has
    // ended. Slurm tells of no ending, so it is looked for now and then.
    for (;;) {
        const TChildOutput out = Ask({"squeue", "-h", "-j", list, "-o", "%i"});
        // A status other than 0 ends the wait as an empty list does, so a return says nothing of
        // how the jobs ended.
        if (out.Status != 0 || out.Output.find_first_not_of(" \n") == std::string::npos) return;
        ::sleep(2);
    }
}

std::map<std::size_t, std::string> SlurmTaskStates(const std::string& outDir)
{
    std::vector<std::pair<std::string, std::size_t>> submitted;  // in the order of submission
    std::istringstream lines(ReadFolderFileIfThere(SubmittedFile(outDir), MaxDefinitionBytes));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = Words(line);
        if (w.size() == 2 && Count(w[1])) submitted.emplace_back(w[0], *Count(w[1]));
    }
    std::map<std::size_t, std::string> tasks;
    if (submitted.empty()) return tasks;
    std::vector<std::string> ids;
    for (const auto& [id, first] : submitted) ids.push_back(id);
    auto states = FromSacct(ids);
    // scontrol is asked only when sacct gave no state for any of the arrays; the two answers are
    // not mixed.
    if (states.empty()) states = FromScontrol(ids);
    // Later submissions overwrite earlier ones, so a task submitted again shows its newest known
    // state. Index 2 of an array whose first task is 1001 is task 1003.
    for (const auto& [id, first] : submitted)
        for (const auto& [index, state] : states[id]) tasks[first + index] = state;
    return tasks;
}

std::string SlurmFailure(const std::string& state)
{
    // The match is on the bare state word, as StateWord leaves it; a state not listed here, even
    // an unknown one, counts as no failure.
    static const std::set<std::string> failures = {"TIMEOUT", "OUT_OF_MEMORY", "NODE_FAIL", "CANCELLED",
                                                   "FAILED",  "PREEMPTED",     "BOOT_FAIL", "DEADLINE"};
    return failures.contains(state) ? state : "";
}
