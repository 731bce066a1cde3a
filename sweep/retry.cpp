/*
 * Submits the Slurm arrays a sweep has noted and runs its failed jobs again. Both functions read
 * the noted arrays first: a sweep without arrays runs its failed jobs here, while another maps
 * them to array tasks and submits only those indices. SubmitArray makes every submission and notes
 * the job's id.
 */
#include "sweep/retry.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "sweep/job.h"
#include "sweep/slurm_cluster.h"

int SubmitSlurmArrays(const std::string& outDir, bool wait)
{
    const TSlurmArrays arrays = NotedSlurmArrays(outDir);
    // One array: sbatch itself waits for it, as it always has.
    if (arrays.Scripts.size() == 1) return SubmitArray(outDir, arrays.Scripts.front(), "", wait);
    std::vector<std::string> ids;
    int failed = 0;
    for (const TSlurmArrays::TScript& script : arrays.Scripts) {
        std::string id;
        // A failed sbatch does not stop the loop; the later arrays are still submitted.
        if (const int status = SubmitArray(outDir, script, "", false, &id); status != 0 && failed == 0) failed = status;
        if (!id.empty()) ids.push_back(id);
    }
    if (wait && !ids.empty()) WaitForSlurmJobs(ids);
    return failed;
}

bool RetryFailed(const std::string& outDir, const std::vector<TJobProgress>& progress, int jobs, const TTools& tools)
{
    const TSlurmArrays arrays = NotedSlurmArrays(outDir);
    std::vector<std::string> folders;
    // Several failed jobs may share a task, which is then submitted once.
    std::set<std::size_t> tasks;
    for (const TJobProgress& job : progress)
        if (job.State == "failed") {
            folders.push_back(job.Folder);
            tasks.insert(job.Task);
        }
    if (arrays.Chunk == 0 || arrays.Scripts.empty()) {
        std::fprintf(stderr, "running %zu failed jobs again\n", folders.size());
        RunLocally(outDir, folders, jobs, tools, true);
        return StopSignal() == 0 &&
               std::none_of(folders.begin(), folders.end(), [](const std::string& f) { return !JobFinished(f); });
    }
    // Each task by the array that holds it, with its index there.
    std::map<std::size_t, std::string> indices;
    for (const std::size_t task : tasks) {
        // The scripts stand in order of FirstTask, so the last one that starts at or before the
        // task holds it. With arrays starting at 0 and 1001, task 1003 is index 2 of the second.
        std::size_t a = 0;
        while (a + 1 < arrays.Scripts.size() && arrays.Scripts[a + 1].FirstTask <= task) ++a;
        std::string& list = indices[a];
        list += (list.empty() ? "" : ",") + std::to_string(task - arrays.Scripts[a].FirstTask);
    }
    bool submitted = true;
    for (const auto& [a, list] : indices) {
        std::fprintf(stderr, "resubmitting tasks %s of %s\n", list.c_str(), arrays.Scripts[a].Path.c_str());
        // SubmitArray stands first in the && so that it runs even after an earlier array failed.
        submitted = SubmitArray(outDir, arrays.Scripts[a], list, false) == 0 && submitted;
    }
    return submitted;
}
