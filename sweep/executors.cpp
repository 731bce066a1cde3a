#include "sweep/executors.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sweep/job.h"
#include "sweep/plan.h"
#include "sweep/sweep.h"

namespace fs = std::filesystem;

int RunCommand(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw SweepError(std::string("cannot start ") + command[0] + ": " + std::strerror(errno));
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw SweepError(std::string("lost ") + command[0]);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 127) throw SweepError(command[0] + " is not installed (scripts/install-deps installs it)");
    return code;
}

int RunLocally(const std::string& outDir, const std::vector<std::string>& pending, int jobs, const TTools& tools)
{
    if (pending.empty()) return 0;
    const fs::path list = fs::path(outDir) / "pending.list";
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        for (const std::string& job : pending) out << job << '\0';
        if (!out.flush()) throw SweepError("cannot write " + list.string());
    }
    // parallel takes some 30 ms to start each command, one after another
    // whatever --jobs says: each command runs several jobs, as many as
    // leaves some four commands a core for the load to even out.
    const std::size_t perCommand = std::max<std::size_t>(1, pending.size() / (static_cast<std::size_t>(jobs) * 4));
    // parallel hands each command to a shell and quotes {} itself.
    const std::string command =
        ShellQuoted(tools.Self) + " run-job --runner " + ShellQuoted(tools.Runner) + " {}";
    std::vector<std::string> parallel = {"parallel", "--null", "--jobs", std::to_string(jobs),
                                         "--max-args", std::to_string(perCommand), "--joblog",
                                         (fs::path(outDir) / "joblog.txt").string(), "--arg-file", list.string()};
    // A progress bar with the time left, where someone watches.
    if (::isatty(STDERR_FILENO)) parallel.insert(parallel.begin() + 1, {"--bar", "--eta"});
    parallel.push_back(command);
    return RunCommand(parallel);
}

std::string WriteSlurmScript(const std::string& outDir, std::size_t jobCount, std::size_t chunk, const TTools& tools,
                             const std::vector<std::string>& sbatchOptions)
{
    const fs::path out = fs::absolute(outDir);
    const std::size_t tasks = (jobCount + chunk - 1) / chunk;
    fs::create_directories(out / "slurm");
    const fs::path script = out / "sweep.sbatch";
    std::ofstream s(script, std::ios::binary | std::ios::trunc);
    s << "#!/bin/sh\n"
      << "#SBATCH --job-name=trajectories-sweep\n"
      << "#SBATCH --array=0-" << (tasks == 0 ? 0 : tasks - 1) << "\n"
      << "#SBATCH --ntasks=1\n"
      << "#SBATCH --cpus-per-task=1\n"
      << "#SBATCH --output=" << (out / "slurm" / "task-%a.out").string() << "\n";
    for (const std::string& o : sbatchOptions) s << "#SBATCH " << o << "\n";
    s << "# Each array task runs " << chunk << " job(s) of " << out.string() << "/jobs in turn; a finished job is skipped,\n"
      << "# so the array can be submitted again after a failure or a cancel.\n"
      << "exec " << ShellQuoted(fs::absolute(tools.Self).string()) << " run-chunk --runner "
      << ShellQuoted(tools.Runner) << " " << ShellQuoted(out.string()) << " \"$SLURM_ARRAY_TASK_ID\" " << chunk << "\n";
    if (!s.flush()) throw SweepError("cannot write " + script.string());
    fs::permissions(script, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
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
    for (std::size_t i = task * chunk; i < jobs.size() && i < (task + 1) * chunk; ++i)
        if (const int status = RunJob(jobs[i], runner); status != 0) worst = status;
    return worst;
}
