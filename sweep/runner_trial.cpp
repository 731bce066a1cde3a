#include "sweep/runner_trial.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "process/child_process.h"
#include "setups/json.h"
#include "setups/setup_file.h"
#include "sweep/files.h"
#include "sweep/job.h"

namespace fs = std::filesystem;

namespace {

// The runner's status for a command line it refuses.
constexpr int RunnerUsage = 2;

// A folder of its own, removed with all it holds when it goes.
class TTrialFolder {
public:
    TTrialFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/trajectories-sweep-trial-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw SweepError("cannot make a folder for a trial run in '" + pattern + "'");
        path_ = pattern;
    }
    ~TTrialFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TTrialFolder(const TTrialFolder&) = delete;
    TTrialFolder& operator=(const TTrialFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The sweep's runs cut to their first pass.
TSweep OnePass(TSweep sweep)
{
    auto passes = std::find(sweep.RunOptions.begin(), sweep.RunOptions.end(), "--passes");
    if (passes != sweep.RunOptions.end() && passes + 1 != sweep.RunOptions.end()) *(passes + 1) = "1";
    return sweep;
}

bool IsSummary(const fs::path& path)
{
    try {
        return ParseJson(ReadFolderFile(path.string(), MaxJobFileBytes)).Find("ended") != nullptr;
    } catch (const SweepError&) {
        return false;
    } catch (const JsonError&) {
        return false;
    }
}

}  // namespace

TRunnerTrial TryRunner(const TSweep& sweep, const TSetup& base, const std::string& runner)
{
    const TTrialFolder folder;
    SaveSetupFile((folder.Path() / JobSetupFile).string(), base);
    std::vector<std::string> command = {runner};
    for (const std::string& a : JobArguments(OnePass(sweep))) command.push_back(a);
    int status = 0;
    try {
        status = RunChild(command, {folder.Path().string(), JobStateFile, JobErrorFile, false});
    } catch (const ProcessError& e) {
        throw SweepError(std::string(e.what()) + " (--runner)");
    }
    const std::string message = FirstLineOf((folder.Path() / JobErrorFile).string(), MaxMessageLineBytes);
    if (status == RunnerUsage) throw SweepError("the runner refuses the runs' options: " + message);
    // 0: ran its pass; 1: ended with its message (a varied field may mend
    // the base); 3: stopped by an event.
    const bool ended = status == 0 || status == 1 || status == 3;
    if (!ended || !IsSummary(folder.Path() / JobPartialSummaryFile))
        throw SweepError("'" + runner + "' is no trajectories-run: one pass of the base ended with status " +
                         std::to_string(status) + " and no summary" + (message.empty() ? "" : ": " + message));
    TRunnerTrial trial;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        ++trial.JobFiles;
        trial.JobBytes += entry.is_regular_file() ? static_cast<std::size_t>(entry.file_size()) : 0;
    }
    // The job's own files beside the run's: its varied texts, its command
    // in two forms and its lock.
    trial.JobFiles += 4;
    return trial;
}
