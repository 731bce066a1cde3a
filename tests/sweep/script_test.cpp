// The Slurm script of a sweep in folders with hostile names: each line is
// what sbatch and the shell would read, given here as literal text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sweep/executors.h"
#include "sweep/plan.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder with a plain name, removed afterwards.
class TScratch {
public:
    TScratch()
    {
        // mkdtemp writes the six last characters into this array, so it cannot be a string
        // literal. The name holds nothing that needs quoting, which lets the expected scripts
        // below contain it bare.
        char name[] = "/tmp/sweep-script-XXXXXX";
        Path = ::mkdtemp(name);
    }
    // Takes the scripts and the slurm folder with it, also when a failed ASSERT leaves the test
    // early.
    ~TScratch() { fs::remove_all(Path); }
    std::string Path;
};

// A file that cannot be opened gives no lines, so the comparison with the expected script fails.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SweepScript, HostileFolderNamesStayOneWord)
{
    struct Case {
        const char* name;
        const char* folder;     // under the scratch folder
        const char* output;     // the --output directive's word after the scratch folder
        const char* shellWord;  // the folder as the exec line quotes it, after the scratch folder
    };
    // Each folder is quoted twice, by different rules. The directive is in double quotes with "
    // written as \", and % is doubled because Slurm would otherwise replace %a by the task's index
    // and %j by the job's number. The exec line is in single quotes, where % means nothing and
    // only the apostrophe needs care. So it's "x" becomes it's \"x\" in the first and it'\''s "x"
    // in the second.
    const Case cases[] = {
        {"a space", "my sweep", "/my sweep/slurm/task-%a.out\"", "/my sweep'"},
        {"Slurm's patterns", "run%a%j", "/run%%a%%j/slurm/task-%a.out\"", "/run%a%j'"},
        {"quotes", "it's \"x\"", "/it's \\\"x\\\"/slurm/task-%a.out\"", "/it'\\''s \"x\"'"},
        {"a command substitution", "$(touch pwned)", "/$(touch pwned)/slurm/task-%a.out\"", "/$(touch pwned)'"},
        {"a directive's comment sign", "a#b", "/a#b/slurm/task-%a.out\"", "/a#b'"},
        {"a tab", "a\tb", "/a\tb/slurm/task-%a.out\"", "/a\tb'"},
    };
    for (const Case& c : cases) {
        TScratch scratch;
        const std::string out = scratch.Path + "/" + c.folder;
        // Five jobs in chunks of 2 make three tasks, the last with one job, hence "--array=0-2"
        // below. The programs' paths and the sbatch option carry blanks and quotes too.
        const std::string script =
            WriteSlurmScripts(out, 5, 2, {"/opt/sweep tool/trajectories-sweep", "/opt/it's/trajectories-run"},
                              {"--partition=short", "--comment=it's a \"sweep\" # 1"})
                .front();
        // sbatch stops looking for directives at the first command, so they all stand above the
        // exec line. The task's index is in double quotes there because the shell has to fill it
        // in when the task runs; the closing 2 is the chunk.
        const std::vector<std::string> expected = {
            "#!/bin/sh",
            "#SBATCH --job-name=trajectories-sweep",
            "#SBATCH --array=0-2",
            "#SBATCH --ntasks=1",
            "#SBATCH --cpus-per-task=1",
            "#SBATCH --output=\"" + scratch.Path + c.output,
            "#SBATCH \"--partition=short\"",
            "#SBATCH \"--comment=it's a \\\"sweep\\\" # 1\"",
            "# Each array task runs 2 job(s) of this sweep in turn; a finished job is skipped,",
            "# so the array can be submitted again after a failure or a cancel.",
            "exec '/opt/sweep tool/trajectories-sweep' run-chunk --runner '/opt/it'\\''s/trajectories-run' '" +
                scratch.Path + c.shellWord + " \"$SLURM_ARRAY_TASK_ID\" 2",
        };
        EXPECT_EQ(Lines(script), expected) << c.name;
        // The output path lies in this folder, so it must exist before a task starts.
        EXPECT_TRUE(fs::is_directory(out + "/slurm")) << c.name;
    }
}

TEST(SweepScript, RefusesAFolderSlurmWouldMisname)
{
    TScratch scratch;
    // In an output name Slurm takes a backslash as the sign to leave the % patterns alone, so %a
    // would no longer give each task a file of its own.
    EXPECT_THROW(WriteSlurmScripts(scratch.Path + "/a\\b", 1, 1, {"/bin/sweep", "/bin/run"}, {}), SweepError);
    // The refusal has to come before the script is written, or one that misnames its output could
    // still be submitted.
    EXPECT_FALSE(fs::exists(scratch.Path + "/a\\b/sweep.sbatch"));
}

}  // namespace

namespace {

// A sweep of more tasks than the cluster allows an array is split into
// arrays of at most that many, each task keeping its number in the sweep
// and its output's name; the requeue before a time limit is asked for only
// when given.
TEST(SweepScript, ArraysStayWithinTheClustersLimit)
{
    struct Case {
        const char* name;
        // maxArraySize is the number of tasks allowed in one array; requeueBefore is in seconds,
        // and 0 leaves the requeue out.
        std::size_t jobs, chunk, maxArraySize, requeueBefore;
        std::vector<std::vector<std::string>> scripts;  // file name, then the lines after "#!/bin/sh"
    };
    // The lines the cases share. OUT stands for the scratch folder, whose name is known only when
    // the test runs.
    const std::string common = "#SBATCH --job-name=trajectories-sweep";
    const std::string comment1 = "# Each array task runs 1 job(s) of this sweep in turn; a finished job is skipped,";
    const std::string comment2 = "# so the array can be submitted again after a failure or a cancel.";
    const std::string exec = "exec /bin/sweep run-chunk --runner /bin/run ";
    // Eleven tasks with a limit of 10 need a second array, which counts from 0 again and adds 10
    // to find its task in the sweep. Its %a would name the output task-0.out, so split arrays send
    // Slurm's own output to /dev/null and the script redirects itself to task-10.out. With a
    // requeue, "B:" signals the batch shell alone, and since exec puts the sweep program in that
    // shell's place, the program gets the signal. Append mode keeps what a task wrote before it
    // was requeued.
    const Case cases[] = {
        {"as many tasks as allowed: one array",
         10,
         1,
         10,
         0,
         {{"sweep.sbatch", common, "#SBATCH --array=0-9", "#SBATCH --ntasks=1", "#SBATCH --cpus-per-task=1",
           "#SBATCH --output=\"OUT/slurm/task-%a.out\"", comment1, comment2, exec + "OUT \"$SLURM_ARRAY_TASK_ID\" 1"}}},
        {"one task more: two arrays",
         11,
         1,
         10,
         0,
         {{"sweep-1.sbatch", common, "#SBATCH --array=0-9", "#SBATCH --ntasks=1", "#SBATCH --cpus-per-task=1",
           "#SBATCH --output=/dev/null", comment1, comment2,
           "# The cluster allows 10 tasks an array: this one holds the sweep's tasks 0 to 9.",
           "task=$((SLURM_ARRAY_TASK_ID + 0))", "exec >OUT/slurm/\"task-$task.out\" 2>&1", exec + "OUT \"$task\" 1"},
          {"sweep-2.sbatch", common, "#SBATCH --array=0-0", "#SBATCH --ntasks=1", "#SBATCH --cpus-per-task=1",
           "#SBATCH --output=/dev/null", comment1, comment2,
           "# The cluster allows 10 tasks an array: this one holds the sweep's tasks 10 to 10.",
           "task=$((SLURM_ARRAY_TASK_ID + 10))", "exec >OUT/slurm/\"task-$task.out\" 2>&1", exec + "OUT \"$task\" 1"}}},
        {"requeued 90 s before the limit",
         3,
         1,
         1001,
         90,
         {{"sweep.sbatch", common, "#SBATCH --array=0-2", "#SBATCH --ntasks=1", "#SBATCH --cpus-per-task=1",
           "#SBATCH --output=\"OUT/slurm/task-%a.out\"", "#SBATCH --requeue", "#SBATCH --signal=B:USR1@90",
           "#SBATCH --open-mode=append", comment1, comment2,
           "# 90 s before its time limit a task is requeued, its running job keeping its checkpoint.",
           exec + "--requeue-on-warning OUT \"$SLURM_ARRAY_TASK_ID\" 1"}}},
    };
    for (const Case& c : cases) {
        TScratch scratch;
        const std::vector<std::string> scripts = WriteSlurmScripts(
            scratch.Path, c.jobs, c.chunk, {"/bin/sweep", "/bin/run"}, {}, {c.maxArraySize, c.requeueBefore});
        // Stops the test on a wrong number of scripts, as the loop below indexes both lists by k.
        ASSERT_EQ(scripts.size(), c.scripts.size()) << c.name;
        for (std::size_t k = 0; k < scripts.size(); ++k) {
            // The scripts lie in the sweep's folder itself, and only the tasks' output goes to its
            // slurm folder.
            EXPECT_EQ(scripts[k], scratch.Path + "/" + c.scripts[k][0]) << c.name;
            std::vector<std::string> expected = {"#!/bin/sh"};
            // Starts at 1 because entry 0 is the file name.
            for (std::size_t i = 1; i < c.scripts[k].size(); ++i) {
                std::string line = c.scripts[k][i];
                for (std::size_t at; (at = line.find("OUT")) != std::string::npos;) line.replace(at, 3, scratch.Path);
                expected.push_back(line);
            }
            EXPECT_EQ(Lines(scripts[k]), expected) << c.name << " " << c.scripts[k][0];
        }
    }
}

// Forty tasks in chunks of 4 jobs, ten tasks an array: arrays of 10, 10
// and 5 tasks.
TEST(SweepScript, ChunkedTasksCountAgainstTheLimit)
{
    TScratch scratch;
    // 100 jobs at 4 a task are 25 tasks. The limit of 10 applies to tasks and not to jobs, so they
    // split into 10, 10 and 5.
    const std::vector<std::string> scripts =
        WriteSlurmScripts(scratch.Path, 100, 4, {"/bin/sweep", "/bin/run"}, {}, {10, 0});
    ASSERT_EQ(scripts.size(), 3u);
    const char* arrays[] = {"#SBATCH --array=0-9", "#SBATCH --array=0-9", "#SBATCH --array=0-4"};
    // The offsets count tasks as well: the third array's indices 0 to 4 are the sweep's tasks 20
    // to 24.
    const char* firsts[] = {"task=$((SLURM_ARRAY_TASK_ID + 0))", "task=$((SLURM_ARRAY_TASK_ID + 10))",
                            "task=$((SLURM_ARRAY_TASK_ID + 20))"};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<std::string> lines = Lines(scripts[k]);
        // The array directive is the third line, after "#!/bin/sh" and the job's name; the offset
        // is looked for anywhere, as its place depends on the lines before it.
        EXPECT_EQ(lines[2], arrays[k]);
        EXPECT_NE(std::find(lines.begin(), lines.end(), firsts[k]), lines.end()) << scripts[k];
    }
}

}  // namespace
