// The Slurm script of a sweep in folders with hostile names: each line is
// what sbatch and the shell would read, given here as literal text.
#include <gtest/gtest.h>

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
        char name[] = "/tmp/sweep-script-XXXXXX";
        Path = ::mkdtemp(name);
    }
    ~TScratch() { fs::remove_all(Path); }
    std::string Path;
};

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
        const std::string script =
            WriteSlurmScripts(out, 5, 2, {"/opt/sweep tool/trajectories-sweep", "/opt/it's/trajectories-run"},
                              {"--partition=short", "--comment=it's a \"sweep\" # 1"})
                .front();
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
        EXPECT_TRUE(fs::is_directory(out + "/slurm")) << c.name;
    }
}

TEST(SweepScript, RefusesAFolderSlurmWouldMisname)
{
    TScratch scratch;
    EXPECT_THROW(WriteSlurmScripts(scratch.Path + "/a\\b", 1, 1, {"/bin/sweep", "/bin/run"}, {}), SweepError);
    EXPECT_FALSE(fs::exists(scratch.Path + "/a\\b/sweep.sbatch"));
}

}  // namespace
