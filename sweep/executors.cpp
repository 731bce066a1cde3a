#include "sweep/executors.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "process/child_process.h"
#include "sweep/files.h"
#include "sweep/job.h"
#include "sweep/plan.h"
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

int RunLocally(const std::string& outDir, const std::vector<std::string>& pending, int jobs, const TTools& tools)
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
    // A progress bar with the time left, where someone watches.
    if (::isatty(STDERR_FILENO)) parallel.insert(parallel.begin() + 1, {"--bar", "--eta"});
    parallel.push_back(command);
    return RunParallel(parallel);
}

std::string WriteSlurmScript(const std::string& outDir, std::size_t jobCount, std::size_t chunk, const TTools& tools,
                             const std::vector<std::string>& sbatchOptions)
{
    const fs::path out = fs::absolute(outDir);
    // Slurm reads a backslash in an output path as "take the name as it
    // is", which would put every task's output in one file.
    if (out.string().find('\\') != std::string::npos)
        throw SweepError("Slurm cannot name the tasks' output files in '" + out.string() +
                         "', whose path holds a backslash; give another --out folder");
    const std::size_t tasks = (jobCount + chunk - 1) / chunk;
    fs::create_directories(out / "slurm");
    const fs::path script = out / "sweep.sbatch";
    std::ostringstream s;
    s << "#!/bin/sh\n"
      << "#SBATCH --job-name=trajectories-sweep\n"
      << "#SBATCH --array=0-" << (tasks == 0 ? 0 : tasks - 1) << "\n"
      << "#SBATCH --ntasks=1\n"
      << "#SBATCH --cpus-per-task=1\n"
      << "#SBATCH --output=" << SbatchWord(SlurmFileName((out / "slurm").string()) + "/task-%a.out") << "\n";
    // Each of the user's options one word, whatever spaces or quotes it
    // holds; a line break, which would end the directive and start a shell
    // line, was refused earlier.
    for (const std::string& o : sbatchOptions) s << "#SBATCH " << SbatchWord(o) << "\n";
    s << "# Each array task runs " << chunk << " job(s) of this sweep in turn; a finished job is skipped,\n"
      << "# so the array can be submitted again after a failure or a cancel.\n"
      << "exec " << ShellQuoted(fs::absolute(tools.Self).string()) << " run-chunk --runner "
      << ShellQuoted(tools.Runner) << " " << ShellQuoted(out.string()) << " \"$SLURM_ARRAY_TASK_ID\" " << chunk << "\n";
    WriteAtomically(script.string(), s.str());
    fs::permissions(script, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    return script.string();
}

int SubmitSlurm(const std::string& script, bool wait)
{
    std::vector<std::string> command = {"sbatch", "--parsable"};
    if (wait) command.push_back("--wait");
    command.push_back(script);
    return RunCommand(command);
}

int RunChunk(const std::string& outDir, std::size_t task, std::size_t chunk, const std::string& runner)
{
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
