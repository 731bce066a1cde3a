// The runner killed with SIGKILL at moments drawn at random while it writes
// checkpoints, then resumed from the checkpoint it left: every resumed run
// ends with the rows and files of the run that was never killed. A moment
// is an event of the run, never a time: the k-th line of its rows reaching
// the pipe, or the k-th checkpoint taking its name. The table inside CTest
// tries TRAJECTORIES_KILL_MOMENTS moments (12 unless set); scripts/kill-resume
// tries 200.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir()
    {
        char path[] = "/tmp/trajectories-killed-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~TempDir() { fs::remove_all(dir_); }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

constexpr int kPasses = 30000;
constexpr int kCheckpointEvery = 1000;
const char* const kFiles[] = {"d.csv", "p.csv", "pc.csv", "e.jsonl", "a.png", "a.svg"};

Args RunArgs(const TempDir& dir)
{
    return {"--quiet",
            "--decimal-separator",
            ".",
            "--preset",
            "pythagorean",
            "--passes",
            std::to_string(kPasses),
            "--every",
            "500",
            "--diagnostics",
            dir / "d.csv",
            "--pairs",
            dir / "p.csv",
            "--precession",
            dir / "pc.csv",
            "--events",
            dir / "e.jsonl",
            "--summary",
            dir / "s.json",
            "--png",
            dir / "a.png",
            "--svg",
            dir / "a.svg"};
}

Args Checkpointed(const TempDir& dir)
{
    return {"--checkpoint", dir / "cp", "--checkpoint-every", std::to_string(kCheckpointEvery)};
}

std::string WithoutWallTime(const std::string& summary)
{
    return std::regex_replace(summary, std::regex("\"wall_seconds\":[0-9.]+"), "");
}

std::size_t StandardOutputAt(const std::string& checkpoint)
{
    std::smatch m;
    const std::string text = FileText(checkpoint);
    static const std::regex line("\nrunner\\.outputs\\.standard_output ([0-9]+)\n");
    return std::regex_search(text, m, line) ? static_cast<std::size_t>(ReadWhole(m[1])) : std::string::npos;
}

// Waits until the checkpoint `name` has been renamed into the folder
// `count` times; false when the child ends first.
bool WaitForCheckpoints(const fs::path& folder, const std::string& name, int count, TChildProcess& child)
{
    const int fd = inotify_init1(IN_CLOEXEC);
    const int watch = inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO);
    int seen = 0;
    alignas(inotify_event) char buffer[4096];
    while (watch >= 0 && seen < count) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && name == event->name) ++seen;
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(fd);
    (void)child;
    return seen >= count;
}

int Moments()
{
    const char* given = std::getenv("TRAJECTORIES_KILL_MOMENTS");
    return given ? static_cast<int>(ReadWhole(given)) : 12;
}

TEST(KilledRun, ResumesToTheRowsAndFilesOfTheRunNeverKilled)
{
    TempDir full;
    const TProcessResult whole = RunProgram(TRAJECTORIES_RUN, RunArgs(full));
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const std::size_t rows = Lines(whole.Out).size();
    std::mt19937 random(22);
    const int moments = Moments();
    int byRows = 0, byCheckpoints = 0, beforeFirst = 0;
    for (int m = 0; m < moments; ++m) {
        TempDir part;
        TChildProcess child(TRAJECTORIES_RUN, With(RunArgs(part), Checkpointed(part)));
        // Every other moment by the rows, the rest by the checkpoints.
        if (m % 2 == 0) {
            const std::size_t k = std::uniform_int_distribution<std::size_t>(4, rows - 1)(random);
            child.WaitForLines(k);
            ++byRows;
        } else {
            const int k = std::uniform_int_distribution<int>(1, kPasses / kCheckpointEvery - 1)(random);
            WaitForCheckpoints(part.Path(), "cp", k, child);
            ++byCheckpoints;
        }
        child.Signal(SIGKILL);
        const TProcessResult killed = child.Finish();
        const std::string where = "moment " + std::to_string(m) + ": ";
        if (killed.Status == 0) continue;  // it ended before the signal: nothing to resume
        ASSERT_EQ(killed.Signal, SIGKILL) << where << killed.Err;
        // Killed before its first checkpoint took its name: there is nothing
        // to go on from, and no output of the run is there under its name.
        if (!fs::exists(part / "cp")) {
            for (const char* name : kFiles) EXPECT_FALSE(fs::exists(part / name)) << where << name;
            ++beforeFirst;
            continue;
        }
        const std::size_t kept = StandardOutputAt(part / "cp");
        ASSERT_LE(kept, killed.Out.size()) << where;
        // The same command, but for the set-up, which the state holds.
        Args resume = With(RunArgs(part), {"--checkpoint", part / "cp", "--resume", part / "cp"});
        resume.erase(resume.begin() + 3, resume.begin() + 5);
        const TProcessResult resumed = RunProgram(TRAJECTORIES_RUN, resume);
        ASSERT_EQ(resumed.Status, 0) << where << resumed.Err;
        EXPECT_EQ(killed.Out.substr(0, kept) + resumed.Out, whole.Out) << where;
        for (const char* name : kFiles) EXPECT_EQ(FileText(part / name), FileText(full / name)) << where << name;
        EXPECT_EQ(WithoutWallTime(FileText(part / "s.json")), WithoutWallTime(FileText(full / "s.json"))) << where;
        // The killed run's temporaries are gone once the resumed run is done with them.
        for (const auto& entry : fs::directory_iterator(part.Path())) {
            const std::string name = entry.path().filename();
            EXPECT_TRUE(name == "cp" || std::find(std::begin(kFiles), std::end(kFiles), name) != std::end(kFiles) ||
                        name == "s.json")
                << where << name;
        }
    }
    RecordProperty("moments_by_rows", byRows);
    RecordProperty("moments_by_checkpoints", byCheckpoints);
    std::printf("killed at %d moments: %d by rows, %d by checkpoints; %d before the first checkpoint\n", moments,
                byRows, byCheckpoints, beforeFirst);
}

}  // namespace
