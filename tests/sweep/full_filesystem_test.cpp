// The sweep's own files on a real file system that has filled up (a small
// tmpfs, tests/full_disk): the list of pending jobs that GNU parallel
// reads, and the picture of a gathered sweep. Each failure names the file
// and the system's reason, and the file that was there before stays as it
// was, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sweep/executors.h"
#include "sweep/plan.h"
#include "tests/cli/run_process.h"
#include "tests/full_disk/full_filesystem.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A finished sweep of two jobs in a folder of its own, made once, for the
// picture program to draw.
class Gathered {
public:
    static const fs::path& Folder()
    {
        static Gathered sweep;
        return sweep.folder_;
    }

private:
    Gathered()
    {
        char path[] = "/tmp/trajectories-sweep-XXXXXX";
        if (!mkdtemp(path)) throw std::runtime_error(std::string("no folder for the sweep: ") + std::strerror(errno));
        folder_ = fs::path(path) / "sweep";
        const TProcessResult r =
            RunProgram(TRAJECTORIES_SWEEP, {"--out", folder_.string(), "--preset", "default", "--vary", "step", "1",
                                            "2", "--passes", "300", "--jobs", "2", "--runner", TRAJECTORIES_RUN});
        if (r.Status != 0) throw std::runtime_error("the sweep failed: " + r.Err);
    }
    ~Gathered() { fs::remove_all(folder_.parent_path()); }

    fs::path folder_;
};

struct TSweepFileCase {
    const char* Name;
    TFill Fill;
    const char* File;  // the older file, in the full file system
    // Writes it again; what the sweep says on standard error, "" when it
    // says nothing.
    std::function<std::string(const fs::path& file)> Write;
};

void PrintTo(const TSweepFileCase& c, std::ostream* os) { *os << c.Name; }

// In process, as a sweep starts GNU parallel; its error is what the sweep
// prints.
std::string WritePendingList(const fs::path& file)
{
    try {
        RunLocally(file.parent_path().string(), {"jobs/000000"}, 1, {"trajectories-sweep", TRAJECTORIES_RUN});
        return "";
    } catch (const SweepError& e) {
        return std::string("trajectories-sweep: ") + e.what() + "\n";
    }
}

std::string WritePicture(const fs::path& file)
{
    const TProcessResult r =
        RunProgram(TRAJECTORIES_SWEEP_PICTURE, {Gathered::Folder().string(), "largest_abs_dE", file.string()});
    return r.Status == 1 ? r.Err : "status " + std::to_string(r.Status) + ": " + r.Err;
}

class SweepFileOnAFullDisk : public testing::TestWithParam<TSweepFileCase> {
protected:
    void SetUp() override
    {
        if (!disk_.Mounted()) GTEST_SKIP() << disk_.WhyNot();
    }
    TFullFilesystem disk_;
};

TEST_P(SweepFileOnAFullDisk, SaysWhyAndKeepsTheOlderFile)
{
    const TSweepFileCase& c = GetParam();
    const std::string older = "the older file\n";
    disk_.Put(c.File, older);
    disk_.Fill(c.Fill);
    const std::string said = c.Write(disk_.Path(c.File));
    const std::string why = "'" + disk_.Path(c.File).string() + "': cannot write: " + std::strerror(ENOSPC);
    EXPECT_EQ(said, "trajectories-sweep: " + why + "\n");
    EXPECT_EQ(Bytes(disk_.Path(c.File)), older);
    EXPECT_EQ(disk_.OutputNames(), std::vector<std::string>{c.File});
}

const TSweepFileCase kCases[] = {
    {"PendingListNoBlocks", TFill::Blocks, "pending.list", WritePendingList},
    {"PendingListNoInodes", TFill::Inodes, "pending.list", WritePendingList},
    {"PictureNoBlocks", TFill::Blocks, "figure.png", WritePicture},
    {"PictureNoInodes", TFill::Inodes, "figure.png", WritePicture},
};

INSTANTIATE_TEST_SUITE_P(Cases, SweepFileOnAFullDisk, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TSweepFileCase>& info) { return info.param.Name; });

}  // namespace
