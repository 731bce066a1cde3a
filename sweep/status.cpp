/*
 * Works out how each job of a sweep stands and renders that as one line or as a CSV table.
 * SweepProgress combines what a job's folder holds (status, summary, checkpoint, error file and
 * lock) with the states Slurm gives for the sweep's tasks, then corrects the result for tasks that
 * Slurm says are running. ProgressLine and ProgressTable work from that list, but the line reads
 * the summaries of finished jobs again for their wall time.
 */
#include "sweep/status.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/stop_signals.h"
#include "setups/json.h"
#include "sweep/files.h"
#include "sweep/job.h"
#include "sweep/lock.h"
#include "sweep/resume.h"
#include "sweep/slurm_cluster.h"
#include "sweep/sweep.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

std::string In(const std::string& dir, const char* file) { return (fs::path(dir) / file).string(); }

std::vector<std::string> Arguments(const std::string& jobDir)
{
    std::vector<std::string> arguments;
    std::ifstream in(In(jobDir, JobArgumentsFile), std::ios::binary);
    // The arguments are separated by NUL, so one may hold spaces or line breaks. A file that
    // cannot be opened gives an empty list.
    for (std::string a; std::getline(in, a, '\0');) arguments.push_back(a);
    return arguments;
}

const TJsonValue* Member(const TJsonValue& summary, const char* key)
{
    const TJsonValue* v = summary.Find(key);
    // A member of another kind counts as missing, so callers can parse Text as a number.
    return v && v->Kind == TJsonValue::TKind::Number ? v : nullptr;
}

// The first line of the job's error file that says why it ended: the
// runner's message, or why the sweep could not run it. The runner's note
// that it writes its outputs after a stop signal says no such thing.
std::string Message(const std::string& jobDir)
{
    std::ifstream error(In(jobDir, JobErrorFile));
    const std::string note(DiscardNote, sizeof DiscardNote - 2);  // without its line break
    for (std::string line; std::getline(error, line);)
        if (line != note) return line;
    return "";
}

std::string CsvField(const std::string& text)
{
    // Text without a comma, quote or line break stays bare. Otherwise it is wrapped in quotes and
    // each quote inside is doubled: 5" wide becomes "5"" wide".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Duration(double seconds)
{
    // Rounds to the nearest unit, and picks the unit by the rounded seconds: 119.6 becomes 120 and
    // reads 2 min, 5400 reads 90 min and 9000 reads 3 h.
    const auto s = static_cast<long long>(seconds + 0.5);
    if (s < 120) return std::to_string(s) + " s";
    if (s < 7200) return std::to_string((s + 30) / 60) + " min";
    return std::to_string((s + 1800) / 3600) + " h";
}

}  // namespace

std::vector<TJobProgress> SweepProgress(const std::string& outDir)
{
    const TSlurmArrays arrays = NotedSlurmArrays(outDir);
    const std::map<std::size_t, std::string> tasks =
        arrays.Chunk > 0 ? SlurmTaskStates(outDir) : std::map<std::size_t, std::string>{};
    std::vector<TJobProgress> jobs;
    const std::vector<std::string> folders = JobFolders(outDir);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        TJobProgress job;
        job.Folder = folders[i];
        // Consecutive jobs share a task: with a chunk of 4, the job at index 9 belongs to task 2.
        // Without arrays each job is its own task.
        job.Task = arrays.Chunk > 0 ? i / arrays.Chunk : i;
        job.PassesAsked = PassesAsked(Arguments(job.Folder)).value_or(0);
        const TJobStatus status = JobStatus(job.Folder);
        if (status.State == TJobState::Finished) {
            job.State = "finished";
            try {
                // When the summary cannot be read the job still counts as finished, with 0 passes
                // done and the passes its arguments ask for.
                const TJsonValue summary = ParseJson(ReadFolderFile(In(job.Folder, JobSummaryFile), MaxJobFileBytes));
                if (const TJsonValue* passes = Member(summary, "passes"))
                    job.PassesDone = ParseInteger(passes->Text).value_or(0);
                if (const TJsonValue* asked = Member(summary, "passes_asked"))
                    job.PassesAsked = ParseInteger(asked->Text).value_or(job.PassesAsked);
            } catch (const JsonError&) {
            } catch (const SweepError&) {}
            jobs.push_back(job);
            continue;
        }
        job.PassesDone = CheckpointPass(job.Folder).value_or(0);
        const auto task = tasks.find(job.Task);
        const std::string failure = task == tasks.end() ? "" : SlurmFailure(task->second);
        const std::string message = Message(job.Folder);
        // The order of these tests decides the state. The held lock comes first, because a job
        // that is running may still have an error message or a Slurm failure that would otherwise
        // mark it failed.
        if (LockHeldHere(In(job.Folder, JobLockFile))) {
            job.State = "running";
        } else if (status.State == TJobState::Damaged) {
            job.State = "failed";
            job.Reason = "damaged: " + status.Reason;
        } else if (!failure.empty() && failure != "FAILED") {
            // A specific state such as TIMEOUT or OUT_OF_MEMORY wins over the job's message.
            // FAILED is kept out of this branch because it gives no cause; it serves as the reason
            // only when there is no message.
            job.State = "failed";
            job.Reason = failure;
        } else if (!message.empty()) {
            // The runner said why it ended, or the sweep could not run it.
            job.State = "failed";
            job.Reason = message;
        } else if (failure == "FAILED") {
            job.State = "failed";
            job.Reason = failure;
        } else {
            // The checkpoint file's presence is enough for resumable, even when it stands at pass
            // 0 or its pass cannot be read.
            job.State = job.PassesDone > 0 || fs::exists(In(job.Folder, JobCheckpointFile)) ? "resumable" : "waiting";
        }
        jobs.push_back(job);
    }
    // A Slurm task that runs goes through its jobs in turn: the first of
    // them not finished is the one running, on whichever node it is.
    for (const auto& [task, state] : tasks) {
        if (state != "RUNNING") continue;
        for (TJobProgress& job : jobs)
            if (job.Task == task && job.State != "finished") {
                // A failed job keeps its state, yet the search still ends at it, so no later job
                // of the task is marked instead.
                if (job.State != "failed") job.State = "running";
                break;
            }
    }
    return jobs;
}

std::string ProgressLine(const std::string& outDir, const std::vector<TJobProgress>& jobs)
{
    std::map<std::string, std::size_t> counts;
    long double done = 0, asked = 0, finishedPasses = 0, finishedSeconds = 0;
    std::size_t running = 0;
    for (const TJobProgress& job : jobs) {
        ++counts[job.State];
        running += job.State == "running";
        asked += static_cast<long double>(job.PassesAsked);
        // A run stopped early by an event has done all it will.
        done += static_cast<long double>(job.State == "finished" ? job.PassesAsked : job.PassesDone);
        if (job.State != "finished") continue;
        try {
            const TJsonValue summary = ParseJson(ReadFolderFile(In(job.Folder, JobSummaryFile), MaxJobFileBytes));
            const TJsonValue* wall = Member(summary, "wall_seconds");
            const auto seconds = wall ? ParseExtended(wall->Text) : std::nullopt;
            // Seconds and passes are added together or not at all; a summary without a readable
            // wall time would otherwise make a pass look faster than it was.
            if (seconds) {
                finishedSeconds += *seconds;
                // PassesDone, unlike the asked passes that count as done above: the wall time was
                // spent only on passes that ran.
                finishedPasses += static_cast<long double>(job.PassesDone);
            }
        } catch (const JsonError&) {
        } catch (const SweepError&) {}
    }
    std::string line = std::to_string(jobs.size()) + " jobs in " + outDir + ":";
    // Looking up a state that no job has gives 0, so the line names all five.
    const char* states[] = {"finished", "running", "waiting", "resumable", "failed"};
    for (std::size_t k = 0; k < 5; ++k)
        line += std::string(k ? "," : "") + " " + std::to_string(counts[states[k]]) + " " + states[k];
    // The share is cut, not rounded: 999 of 1000 passes reads 99%.
    if (asked > 0) line += "; " + std::to_string(static_cast<int>((done * 100) / asked)) + "% of the passes done";
    // The seconds a pass took in the finished jobs, for the passes left,
    // as many at a time as run now.
    const long double left = asked - done;
    // This also ends the line for a sweep whose jobs name no passes, where asked is 0.
    if (left <= 0) return line + "\n";
    if (finishedPasses <= 0) return line + "; time left not known yet\n";
    // With 100 passes finished in 50 seconds, 400 left and 4 jobs running, this is 0.5 * 400 / 4 =
    // 50 seconds. When none runs, one is assumed, which also keeps the divisor above zero.
    const long double seconds =
        ((finishedSeconds / finishedPasses) * left) / static_cast<long double>(std::max<std::size_t>(1, running));
    return line + "; about " + Duration(static_cast<double>(seconds)) + " left\n";
}

const std::vector<TStatusColumn>& StatusColumns()
{
    // ProgressTable takes both its header and its cells from this list, so a column added here
    // appears in both, in this order.
    static const std::vector<TStatusColumn> columns = {
        {"job", "the job's folder under jobs/",
         [](const TJobProgress& j) { return fs::path(j.Folder).filename().string(); }},
        {"state", "finished, running, waiting, resumable or failed", [](const TJobProgress& j) { return j.State; }},
        {"passes_done", "the passes of its summary, or of its checkpoint",
         [](const TJobProgress& j) { return std::to_string(j.PassesDone); }},
        {"passes_asked", "its --passes", [](const TJobProgress& j) { return std::to_string(j.PassesAsked); }},
        {"reason", "why it failed: Slurm's state, or the job's message",
         [](const TJobProgress& j) { return j.Reason; }},
    };
    return columns;
}

std::string ProgressTable(const std::vector<TJobProgress>& jobs)
{
    std::string table;
    for (const TStatusColumn& c : StatusColumns()) table += (table.empty() ? "" : ",") + std::string(c.Name);
    table += "\n";
    for (const TJobProgress& job : jobs) {
        std::string row;
        for (const TStatusColumn& c : StatusColumns()) row += (row.empty() ? "" : ",") + CsvField(c.Cell(job));
        table += row + "\n";
    }
    return table;
}
