// trajectories-sweep: many runs of one set-up with fields varied, on all
// cores of this machine (GNU parallel) or on a cluster (Slurm), gathered
// into one table and a picture.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process/standard_descriptors.h"
#include "setups/setup.h"
#include "sweep/executors.h"
#include "sweep/gather.h"
#include "sweep/gather_targets.h"
#include "sweep/job.h"
#include "sweep/lock.h"
#include "sweep/options.h"
#include "sweep/picture_slice.h"
#include "sweep/plan.h"
#include "sweep/retry.h"
#include "sweep/runner_trial.h"
#include "sweep/slurm_cluster.h"
#include "sweep/status.h"
#include "sweep/sweep.h"
#include "text/abridged.h"
#include "text/number_format.h"
#include "text/option_value.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage =
    "usage: trajectories-sweep --out DIR (--setup FILE | --preset NAME) --vary FIELD TEXT... [--vary ...] [--zip]\n"
    "                          [--passes N] [--stop-on TYPES] [--escape-radius R] [--newtonian] [--megno] [--every K]\n"
    "                          [--csv] [--checkpoint-every N] [--jobs N [--progress] | --slurm [--chunk K]\n"
    "                          [--sbatch-option OPT]... [--max-array-size N] [--requeue-before S] [--submit "
    "[--wait]]]\n"
    "                          [--figure NAME] [--partial] [--runner PATH] [--yes]\n"
    "       trajectories-sweep gather DIR [--figure NAME] [--png FILE] [--partial]\n"
    "       trajectories-sweep status DIR [--retry-failed [--jobs N] [--runner PATH]]\n"
    "       trajectories-sweep run-job [--runner PATH] JOB_FOLDER...\n"
    "       trajectories-sweep run-chunk [--runner PATH] [--requeue-on-warning] DIR TASK CHUNK\n"
    "       trajectories-sweep --help | --version\n"
    "FIELD: Edit1..Edit30 or count, step, x1, vy2, m3, ...; TEXT...: texts as typed, or lin|log FROM TO COUNT";

// How a sweep or a gather tells its caller how it ended.
enum TSweepExit : int {
    SweepDone = 0,
    SweepFailed = 1,
    SweepRefused = 2,
    SweepInputErrors = 3,
};

const char* const ExitStatuses =
    "exit status (of a sweep and of gather):\n"
    "  0      every job finished and the table is written (--slurm without --wait: the script written or\n"
    "         submitted)\n"
    "  1      jobs did not finish or the table lacks jobs (running again runs them), or the sweep could not\n"
    "         go on (its folder refused or in use, a program missing)\n"
    "  2      the command line is refused (an option, the base set-up, a field, a text its runs cannot\n"
    "         read, the runs' options by the runner, the figure, the picture's file, or a plan that asks\n"
    "         for --yes): nothing was run or written\n"
    "  3      the table is written, but jobs ended with an input error: their runs ended with their\n"
    "         message before the first pass; standard error says how many\n"
    "  128+N  stopped by signal N; running the same command again runs the jobs left\n";

[[noreturn]] void UsageFailure(const std::string& message)
{
    std::fprintf(stderr, "trajectories-sweep: %s\n%s\n", message.c_str(), Usage);
    std::exit(SweepRefused);
}

[[noreturn]] void Refuse(const std::string& message)
{
    std::fprintf(stderr, "trajectories-sweep: %s\n", message.c_str());
    std::exit(SweepRefused);
}

int JobsAtATime(const TOptions& o)
{
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    return o.Jobs > 0 ? o.Jobs : static_cast<int>(cores > 0 ? cores : 1);
}

std::size_t PositiveCount(const std::string& option, const std::string& text)
{
    try {
        return static_cast<std::size_t>(PositiveWholeNumber(option, text));
    } catch (const OptionError& e) {
        UsageFailure(e.what());
    }
}

// A Slurm array task's index, from 0.
std::size_t TaskIndex(const std::string& text)
{
    const std::optional<std::int64_t> index = ParseInteger(text);
    if (!index || *index < 0) UsageFailure("run-chunk needs a task index, not '" + Abridged(text) + "'");
    return static_cast<std::size_t>(*index);
}

// trajectories-run beside this program (installed, or in the build tree),
// else the one on the PATH.
std::string DefaultRunner()
{
    std::error_code error;
    // Follows the link to the program's real place, so that a symbolic link to it in another
    // folder does not mislead the search.
    const fs::path here = fs::canonical("/proc/self/exe", error).parent_path();
    // For a program in build/sweep this tries build/sweep/trajectories-run, then
    // build/cli/trajectories-run.
    for (const fs::path& candidate : {here / "trajectories-run", here.parent_path() / "cli" / "trajectories-run"})
        if (fs::exists(candidate)) return candidate.string();
    return "trajectories-run";
}

// A runner given as a path works from inside the job folders too.
std::string Absolute(const std::string& runner)
{
    // A job's command first changes into the job's folder, where a relative path would point
    // elsewhere. A bare name has no slash and is left for the search on the PATH.
    return runner.find('/') == std::string::npos ? runner : fs::absolute(runner).string();
}

// `parse` is one of the two public parsers of the options; their OptionError ends the program with
// the usage text.
TOptions ParseOrFail(const std::vector<std::string>& args, TOptions (*parse)(const std::vector<std::string>&))
{
    try {
        return parse(args);
    } catch (const OptionError& e) {
        UsageFailure(e.what());
    }
}

// Gathers the results and the picture of one figure; an incomplete table
// only when asked for (`partial`). Returns SweepFailed when it writes
// no table, SweepInputErrors when jobs of the table could not run their
// inputs, else SweepDone.
int Gather(const std::string& outDir, const std::string& figure, const std::string& png, bool partial)
{
    const fs::path csv = fs::path(outDir) / SweepTableFile;
    // What is refused is refused before anything is written or removed.
    try {
        CheckGatherPicture(outDir, png);
    } catch (const SweepError& e) {
        Refuse(e.what());
    }
    const TResults results = GatherResults(outDir);
    if (!results.Columns.empty()) {
        try {
            CheckFigure(figure, results.Columns);
        } catch (const SweepError& e) {
            Refuse(e.what());
        }
    }
    // An older picture in the sweep's folder must not pass for one of the
    // current table; a picture file of the user's own elsewhere is replaced
    // only by a finished picture.
    std::error_code unresolved;
    const bool ownPicture =
        fs::weakly_canonical(png, unresolved) == fs::weakly_canonical(fs::path(outDir) / "figure.png", unresolved);
    auto removeOlder = [&] {
        fs::remove(csv);
        if (ownPicture) fs::remove(png);
    };
    for (const std::string& problem : results.Problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!results.Problems.empty() && !partial) {
        // An older table must not pass for the current one.
        removeOlder();
        std::fprintf(stderr,
                     "trajectories-sweep: no results.csv: the table lacks %zu job(s); run the sweep again to run them, "
                     "or gather with --partial for the rows there are\n",
                     results.Problems.size());
        return SweepFailed;
    }
    if (results.Rows.empty()) {
        removeOlder();
        throw SweepError("no job of '" + outDir + "' can be read");
    }
    WriteResultsCsv(results, csv.string());
    std::fprintf(stderr, "results: %s\n", csv.c_str());
    const fs::path picture = fs::canonical("/proc/self/exe").parent_path() / "trajectories-sweep-picture";
    if (RunCommand({picture.string(), outDir, figure, png}) != 0) {
        if (ownPicture) fs::remove(png);
        throw SweepError("no picture of " + figure);
    }
    const std::string slice = SliceText(PictureSlice(results));
    if (slice.empty()) std::fprintf(stderr, "picture of %s: %s\n", figure.c_str(), png.c_str());
    else
        std::fprintf(stderr, "picture of %s: %s, only the jobs where %s (%s holds every job)\n", figure.c_str(),
                     png.c_str(), slice.c_str(), csv.c_str());
    if (results.InputErrors == 0) return SweepDone;
    std::fprintf(stderr,
                 "trajectories-sweep: %zu of %zu jobs ended with an input error before their first pass; their "
                 "messages are in %s\n",
                 results.InputErrors, results.Rows.size(), csv.c_str());
    return SweepInputErrors;
}

// Each field may be varied once: a second list for it would silently
// replace the first in every job.
void RefuseFieldsVariedTwice(const std::vector<TVariation>& variations)
{
    for (std::size_t i = 0; i < variations.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (variations[i].Field == variations[k].Field)
                throw SweepError(VariedFieldName(*variations[i].Field) + " is varied twice");
}

// "4.2 GB"
std::string ByteSize(double bytes)
{
    const char* const units[] = {"bytes", "kB", "MB", "GB", "TB", "PB"};
    std::size_t unit = 0;
    while (bytes >= 1000 && unit + 1 < std::size(units)) {
        bytes /= 1000;
        ++unit;
    }
    return DoubleFixed(bytes, unit == 0 ? 0 : 1) + " " + units[unit];
}

// The number of jobs the variations make, refused when zipped fields differ
// in their numbers of texts or when it is more than a sweep may have.
std::size_t JobCount(const TSweep& sweep)
{
    std::vector<std::size_t> counts;
    for (const TVariation& v : sweep.Variations) counts.push_back(v.Texts.size());
    const std::optional<std::size_t> count = CombinationCount(counts, sweep.Combine);
    if (sweep.Combine == TCombine::Zip && !count) throw SweepError("zipped fields need the same number of texts");
    if (!count || *count > MaxJobs)
        throw SweepError("the varied fields make more jobs than the " + std::to_string(MaxJobs) + " a sweep may have");
    return *count;
}

// The sweep the command line asks for, its base set-up read, every varied
// text checked as its runs will read it, the figure of its picture known,
// and one pass of its base run with the runs' options by its runner;
// refused, before anything is written, when any of them cannot be run, and
// when it plans so many jobs that it asks for --yes first.
TSweep CheckedSweep(const TOptions& o, const std::string& runner)
{
    try {
        TSweep sweep = o.Sweep;
        const TSetup base = LoadBase(sweep);
        for (const auto& [field, words] : o.Vary)
            sweep.Variations.push_back(ParseVariation(field, words, base.DecimalSeparator));
        RefuseFieldsVariedTwice(sweep.Variations);
        const std::size_t jobs = JobCount(sweep);
        std::vector<std::string> variedColumns;
        for (const TVariation& v : sweep.Variations) variedColumns.emplace_back(v.Field->Option + 2);
        CheckFigure(o.Figure, TableColumns(variedColumns));
        const TRunnerTrial trial = TryRunner(sweep, base, runner);
        if (jobs > ConfirmedJobs && !o.Yes)
            throw SweepError("a plan of " + std::to_string(jobs) + " jobs writes " +
                             std::to_string(jobs * trial.JobFiles) + " files and " +
                             ByteSize(static_cast<double>(jobs) * static_cast<double>(trial.JobBytes)) +
                             " or more in '" + sweep.OutDir + "'; give --yes to plan it");
        return sweep;
    } catch (const SweepError& e) {
        Refuse(e.what());
    } catch (const SetupError& e) {
        Refuse(e.what());
    }
}

int Sweep(const TOptions& o)
{
    const TTools tools{fs::canonical("/proc/self/exe").string(),
                       Absolute(o.Runner.empty() ? DefaultRunner() : o.Runner)};
    const TSweep sweep = CheckedSweep(o, tools.Runner);
    const TLock lock = LockSweepFolder(sweep.OutDir, true);
    const std::vector<std::string> jobs = PlanJobs(sweep, tools.Runner);
    const std::vector<std::string> pending = PendingJobs(sweep.OutDir);
    std::fprintf(stderr, "%zu jobs in %s, %zu to run\n", jobs.size(), sweep.OutDir.c_str(), pending.size());
    const std::string png = (fs::path(sweep.OutDir) / "figure.png").string();

    if (o.Slurm) {
        TSlurmLimits limits;
        limits.MaxArraySize = o.MaxArraySize > 0 ? o.MaxArraySize : ClusterMaxArraySize();
        limits.RequeueBefore = sweep.CheckpointEvery > 0 ? o.RequeueBefore : 0;
        const std::vector<std::string> scripts =
            WriteSlurmScripts(sweep.OutDir, jobs.size(), o.Chunk, tools, o.SbatchOptions, limits);
        NoteSlurmArrays(sweep.OutDir, scripts, limits.MaxArraySize, o.Chunk);
        if (scripts.size() == 1) {
            std::fprintf(stderr, "Slurm job array: %s\n", scripts.front().c_str());
        } else {
            std::fprintf(stderr, "Slurm job arrays: %zu of at most %zu tasks (MaxArraySize), %s to %s\n",
                         scripts.size(), limits.MaxArraySize, scripts.front().c_str(), scripts.back().c_str());
        }
        if (!o.Submit) return SweepDone;
        if (const int status = SubmitSlurmArrays(sweep.OutDir, o.Wait); status != 0) {
            std::fprintf(stderr,
                         o.Wait ? "trajectories-sweep: the Slurm job array ended with status %d; jobs did not "
                                  "finish: gather names them, and running the same command again runs them\n"
                                : "trajectories-sweep: sbatch ended with status %d; the array was not submitted\n",
                         status);
            return SweepFailed;
        }
        if (!o.Wait) return SweepDone;
    } else {
        RunLocally(sweep.OutDir, pending, JobsAtATime(o), tools, o.Progress);
        if (const int signal = StopSignal(); signal != 0) {
            std::fprintf(stderr,
                         "trajectories-sweep: stopped by signal %d, its running jobs ended; run the same "
                         "command again to run the jobs left\n",
                         signal);
            return 128 + signal;
        }
    }
    const int gathered = Gather(sweep.OutDir, o.Figure, png, o.Partial);
    const std::size_t left = PendingJobs(sweep.OutDir).size();
    if (left > 0) std::fprintf(stderr, "%zu jobs did not finish; run the same command again to run them\n", left);
    return left > 0 ? SweepFailed : gathered;
}

// How the sweep's jobs stand: a line at a glance on standard error and a
// row per job on standard output; with --retry-failed, the failed ones run
// again, their Slurm tasks resubmitted or here.
int Status(const std::string& outDir, const TOptions& o)
{
    const std::vector<TJobProgress> jobs = SweepProgress(outDir);
    std::fputs(ProgressTable(jobs).c_str(), stdout);
    std::fflush(stdout);
    std::fputs(ProgressLine(outDir, jobs).c_str(), stderr);
    const std::size_t failed =
        std::count_if(jobs.begin(), jobs.end(), [](const TJobProgress& j) { return j.State == "failed"; });
    if (!o.RetryFailed || failed == 0) return failed == 0 ? SweepDone : SweepFailed;
    const TLock lock = LockSweepFolder(outDir, false);
    const TTools tools{fs::canonical("/proc/self/exe").string(),
                       Absolute(o.Runner.empty() ? DefaultRunner() : o.Runner)};
    return RetryFailed(outDir, jobs, JobsAtATime(o), tools) ? SweepDone : SweepFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    // Else a message would land in the first file opened, the folder's lock.
    FillMissingStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && (args[0] == "run-job" || args[0] == "run-chunk")) {
            std::string runner;
            bool requeueOnWarning = false;
            std::vector<std::string> rest;
            for (std::size_t i = 1; i < args.size(); ++i) {
                if (args[i] == "--runner" && i + 1 < args.size()) runner = args[++i];
                else if (args[i] == "--requeue-on-warning") requeueOnWarning = true;
                else rest.push_back(args[i]);
            }
            runner = Absolute(runner.empty() ? DefaultRunner() : runner);
            if (args[0] == "run-job") {
                if (rest.empty()) UsageFailure("run-job takes job folders");
                int unfinished = 0;
                for (const std::string& job : rest) unfinished += RunJob(job, runner) != 0;
                return unfinished == 0 ? 0 : 1;
            }
            if (rest.size() != 3) UsageFailure("run-chunk takes DIR TASK CHUNK");
            return RunChunk(rest[0], TaskIndex(rest[1]), PositiveCount("CHUNK", rest[2]), runner, requeueOnWarning) == 0
                       ? 0
                       : 1;
        }
        if (!args.empty() && args[0] == "status") {
            if (args.size() < 2) UsageFailure("status takes the sweep's folder");
            return Status(args[1],
                          ParseOrFail(std::vector<std::string>(args.begin() + 2, args.end()), ParseStatusOptions));
        }
        if (!args.empty() && args[0] == "gather") {
            if (args.size() < 2) UsageFailure("gather takes the sweep's folder");
            const TOptions o = ParseOrFail(std::vector<std::string>(args.begin() + 2, args.end()), ParseGatherOptions);
            const TLock lock = LockSweepFolder(args[1], false);
            return Gather(args[1], o.Figure, o.Png.empty() ? (fs::path(args[1]) / "figure.png").string() : o.Png,
                          o.Partial);
        }
        if (args.size() == 1 && args[0] == "--version") {
            std::printf("trajectories-sweep %s\n", TRAJECTORIES_VERSION);
            return SweepDone;
        }
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::printf("%s\n%s%s", Usage, OptionHelp().c_str(), ExitStatuses);
            return SweepDone;
        }
        return Sweep(ParseOrFail(args, ParseSweepOptions));
    } catch (const SweepError& e) {
        std::fprintf(stderr, "trajectories-sweep: %s\n", e.what());
    } catch (const SetupError& e) {
        std::fprintf(stderr, "trajectories-sweep: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trajectories-sweep: %s\n", e.what());
    }
    return SweepFailed;
}
