#include "sweep/executors.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "process/child_process.h"
#include "sweep/files.h"
#include "sweep/held_signals.h"
#include "sweep/job.h"
#include "sweep/plan.h"
#include "sweep/progress_line.h"
#include "sweep/sweep.h"

namespace fs = std::filesystem;

namespace {

// A word of an #SBATCH line as sbatch reads it: in double quotes, where
// spaces and '#' stay in the word, and a backslash takes the next character
// as it is.
std::string SbatchWord(const std::string& text)
{
    std::string word = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') word += '\\';
        word += c;
    }
    return word + "\"";
}

// GNU parallel, while it runs the jobs, and the signal that asked the sweep
// to stop.
volatile sig_atomic_t Parallel = 0;
volatile sig_atomic_t Caught = 0;

// Asks GNU parallel to end its running jobs: it sends them, process group
// by process group, TERM and at last KILL, and then ends itself.
extern "C" void EndTheJobs(int signal)
{
    Caught = signal;
    if (Parallel > 0) ::kill(static_cast<pid_t>(Parallel), SIGTERM);
}

// Runs GNU parallel in a process group of its own, so that a signal the
// terminal sends reaches it only through the sweep, once.
int RunParallel(const std::vector<std::string>& command)
{
    struct sigaction action {};
    action.sa_handler = EndTheJobs;
    sigemptyset(&action.sa_mask);
    const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[3];
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int k = 0; k < 3; ++k) {
        ::sigaction(stopSignals[k], &action, &previous[k]);
        sigaddset(&stops, stopSignals[k]);
    }
    // Once parallel has ended, a signal ends the sweep as it would have
    // before.
    auto restore = [&] {
        for (int k = 0; k < 3; ++k) ::sigaction(stopSignals[k], &previous[k], nullptr);
    };
    // A signal between the start and the note of the child waits for the note.
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    pid_t child = 0;
    try {
        child = StartChild(command, {"", "", "", true});
    } catch (const ProcessError& e) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        restore();
        throw SweepError(std::string(e.what()) + " (scripts/install-deps installs it)");
    }
    Parallel = child;
    if (Caught != 0) ::kill(child, SIGTERM);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    const int status = WaitForChild(child);
    Parallel = 0;
    restore();
    return status;
}

// A path as Slurm's file name patterns read it: "%%" is a '%'.
std::string SlurmFileName(const std::string& path)
{
    std::string name;
    for (const char c : path) name += c == '%' ? std::string("%%") : std::string(1, c);
    return name;
}

}  // namespace

int StopSignal() { return Caught; }

int RunCommand(const std::vector<std::string>& command)
{
    try {
        return RunChild(command);
    } catch (const ProcessError& e) {
        throw SweepError(std::string(e.what()) + " (scripts/install-deps installs it)");
    }
}

int RunLocally(const std::string& outDir, const std::vector<std::string>& pending, int jobs, const TTools& tools,
               bool progress)
{
    if (pending.empty()) return 0;
    const fs::path list = fs::path(outDir) / "pending.list";
    std::string nulEnded;
    for (const std::string& job : pending) nulEnded += job + '\0';
    WriteAtomically(list.string(), nulEnded);
    // parallel takes some 30 ms to start each command, one after another
    // whatever --jobs says: each command runs several jobs, as many as
    // leaves some four commands a core for the load to even out.
    const std::size_t perCommand = std::max<std::size_t>(1, pending.size() / (static_cast<std::size_t>(jobs) * 4));
    // parallel hands each command to a shell and quotes {} itself, but it
    // reads its own replacement strings ({}, {1}, {= perl =}) anywhere in the
    // command, quoted or not: the paths reach the commands in the
    // environment, and the command is fixed text.
    if (::setenv("TRAJECTORIES_SWEEP_PROGRAM", tools.Self.c_str(), 1) != 0 ||
        ::setenv("TRAJECTORIES_SWEEP_RUNNER", tools.Runner.c_str(), 1) != 0)
        throw SweepError("cannot hand the jobs their programs: " + std::string(std::strerror(errno)));
    const std::string command = "\"$TRAJECTORIES_SWEEP_PROGRAM\" run-job --runner \"$TRAJECTORIES_SWEEP_RUNNER\" {}";
    std::vector<std::string> parallel = {"parallel",   "--null",
                                         "--jobs",     std::to_string(jobs),
                                         "--max-args", std::to_string(perCommand),
                                         "--joblog",   (fs::path(outDir) / "joblog.txt").string(),
                                         "--arg-file", list.string()};
    // A progress bar with the time left, where someone watches; lines
    // where it was asked for elsewhere.
    const bool terminal = ::isatty(STDERR_FILENO);
    if (terminal) parallel.insert(parallel.begin() + 1, {"--bar", "--eta"});
    parallel.push_back(command);
    std::optional<TProgressLine> line;
    if (progress && !terminal) line.emplace(pending);
    return RunParallel(parallel);
}

std::vector<std::string> WriteSlurmScripts(const std::string& outDir, std::size_t jobCount, std::size_t chunk,
                                           const TTools& tools, const std::vector<std::string>& sbatchOptions,
                                           const TSlurmLimits& limits)
{
    const fs::path out = fs::absolute(outDir);
    // Slurm reads a backslash in an output path as "take the name as it
    // is", which would put every task's output in one file.
    if (out.string().find('\\') != std::string::npos)
        throw SweepError("Slurm cannot name the tasks' output files in '" + out.string() +
                         "', whose path holds a backslash; give another --out folder");
    if (limits.MaxArraySize == 0) throw SweepError("the cluster allows no job arrays (MaxArraySize 0)");
    const std::size_t tasks = (jobCount + chunk - 1) / chunk;
    const std::size_t arrays =
        tasks <= limits.MaxArraySize ? 1 : (tasks + limits.MaxArraySize - 1) / limits.MaxArraySize;
    fs::create_directories(out / "slurm");
    std::vector<std::string> scripts;
    for (std::size_t a = 0; a < arrays; ++a) {
        const std::size_t first = a * limits.MaxArraySize;
        const std::size_t count = arrays == 1 ? tasks : std::min(limits.MaxArraySize, tasks - first);
        const fs::path script = out / (arrays == 1 ? "sweep.sbatch" : "sweep-" + std::to_string(a + 1) + ".sbatch");
        std::ostringstream s;
        s << "#!/bin/sh\n"
          << "#SBATCH --job-name=trajectories-sweep\n"
          << "#SBATCH --array=0-" << (count == 0 ? 0 : count - 1) << "\n"
          << "#SBATCH --ntasks=1\n"
          << "#SBATCH --cpus-per-task=1\n";
        // Slurm numbers an array's tasks from 0: in a later array the
        // shell names each task's output after its number in the sweep.
        if (arrays == 1)
            s << "#SBATCH --output=" << SbatchWord(SlurmFileName((out / "slurm").string()) + "/task-%a.out") << "\n";
        else s << "#SBATCH --output=/dev/null\n";
        // A requeued task's output goes on after that of its earlier starts.
        if (limits.RequeueBefore > 0)
            s << "#SBATCH --requeue\n"
              << "#SBATCH --signal=B:USR1@" << limits.RequeueBefore << "\n"
              << "#SBATCH --open-mode=append\n";
        // Each of the user's options one word, whatever spaces or quotes it
        // holds; a line break, which would end the directive and start a shell
        // line, was refused earlier.
        for (const std::string& o : sbatchOptions) s << "#SBATCH " << SbatchWord(o) << "\n";
        s << "# Each array task runs " << chunk << " job(s) of this sweep in turn; a finished job is skipped,\n"
          << "# so the array can be submitted again after a failure or a cancel.\n";
        if (limits.RequeueBefore > 0)
            s << "# " << limits.RequeueBefore
              << " s before its time limit a task is requeued, its running job keeping its checkpoint.\n";
        std::string task = "\"$SLURM_ARRAY_TASK_ID\"";
        if (arrays > 1) {
            s << "# The cluster allows " << limits.MaxArraySize << " tasks an array: this one holds the sweep's tasks "
              << first << " to " << first + count - 1 << ".\n"
              << "task=$((SLURM_ARRAY_TASK_ID + " << first << "))\n"
              << "exec " << (limits.RequeueBefore > 0 ? ">>" : ">") << ShellQuoted((out / "slurm").string())
              << "/\"task-$task.out\" 2>&1\n";
            task = "\"$task\"";
        }
        s << "exec " << ShellQuoted(fs::absolute(tools.Self).string()) << " run-chunk --runner "
          << ShellQuoted(tools.Runner) << (limits.RequeueBefore > 0 ? " --requeue-on-warning" : "") << " "
          << ShellQuoted(out.string()) << " " << task << " " << chunk << "\n";
        WriteAtomically(script.string(), s.str());
        fs::permissions(script, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        scripts.push_back(script.string());
    }
    return scripts;
}

int RunChunk(const std::string& outDir, std::size_t task, std::size_t chunk, const std::string& runner,
             bool requeueOnWarning)
{
    const char* slurmJob = std::getenv("SLURM_JOB_ID");
    std::optional<TRequeueOnWarning> requeue;
    if (requeueOnWarning && slurmJob) requeue.emplace(slurmJob);
    const std::vector<std::string> jobs = JobFolders(outDir);
    int worst = 0;
    for (std::size_t i = task * chunk; i < jobs.size() && i < (task + 1) * chunk; ++i) {
        // A job folder removed since the sweep was planned holds up no other.
        if (!fs::is_directory(jobs[i])) {
            std::fprintf(stderr, "trajectories-sweep: %s is missing; running the sweep again makes it\n",
                         jobs[i].c_str());
            worst = 1;
        } else if (const int status = RunJob(jobs[i], runner); status != 0) {
            worst = status;
        }
    }
    return worst;
}
