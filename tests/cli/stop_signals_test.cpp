// A stop signal that comes while the runner sleeps in a write, because
// nobody reads its output for a while (`trajectories-run | slow-reader`, a
// terminal scrolled back, a FIFO given as a file): once the output is read
// again, the run ends at the end of its pass with every row whole and
// 128 + the signal as its status, and the summary names the signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

// What the runner waits on when the signal comes.
enum class TBlocked {
    Pipe,                 // standard output, a pipe
    PipeWithFileOutputs,  // standard output, a pipe, beside analysis files on the disk
    Terminal,             // standard output, a terminal
    Fifo,                 // --diagnostics, a FIFO; standard output is a file
};

struct TBlockedCase {
    const char* Name;
    int Signal;
    const char* SignalName;
    TBlocked Blocked;
};

void PrintTo(const TBlockedCase& c, std::ostream* os) { *os << c.Name; }

class StopSignalOnBlockedOutput : public testing::TestWithParam<TBlockedCase> {
protected:
    StopSignalOnBlockedOutput()
    {
        char path[] = "/tmp/trajectories-signals-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~StopSignalOnBlockedOutput() override
    {
        if (fifo_ >= 0) close(fifo_);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    int fifo_ = -1;  // the test's end of the FIFO
};

// The pass of the last row, or -1 when the rows do not end with a whole one.
long long LastPass(const std::string& rows)
{
    if (rows.size() <= kHeader.size() || rows.back() != '\n') return -1;
    const std::vector<std::string> last = SplitAt(Lines(rows).back(), ',');
    return last.size() == 10 ? ReadWhole(last[0]) : -1;
}

TEST_P(StopSignalOnBlockedOutput, EndsTheRunWithEveryRowWhole)
{
    const TBlockedCase& c = GetParam();
    Args args = {"--quiet", "--decimal-separator", ".", "--summary", Path("s.json")};
    // The outputs of the interrupted run, and of the uninterrupted one.
    Args outputs, unbroken;
    TProcessSetup setup;
    switch (c.Blocked) {
    case TBlocked::Pipe: break;
    case TBlocked::PipeWithFileOutputs:
        outputs = {"--diagnostics", Path("e.csv"), "--pairs", Path("p.csv")};
        unbroken = {"--diagnostics", Path("unbroken-e.csv"), "--pairs", Path("unbroken-p.csv")};
        break;
    case TBlocked::Terminal: setup.Output = TProcessSetup::TOutput::Terminal; break;
    case TBlocked::Fifo:
        ASSERT_EQ(mkfifo(Path("e.fifo").c_str(), 0600), 0);
        // Open before the runner, so that its open does not wait for a reader.
        fifo_ = open(Path("e.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo_, 0);
        outputs = {"--diagnostics", Path("e.fifo")};
        unbroken = {"--diagnostics", Path("unbroken-e.csv")};
        setup.Output = TProcessSetup::TOutput::File;
        setup.OutputFile = Path("out.csv");
        break;
    }
    TChildProcess child(TRAJECTORIES_RUN, With(args, outputs), setup);
    ASSERT_TRUE(child.WaitUntilBlockedWriting(c.Blocked == TBlocked::Fifo ? Path("e.fifo") : child.OutputName()));
    child.Signal(c.Signal);
    // The write has returned or been made again before anything is read.
    child.WaitUntilTaken(c.Signal);
    const std::string fifoText = c.Blocked == TBlocked::Fifo ? ReadUntilClosed(fifo_) : "";
    const TProcessResult r = child.Finish();
    const std::string rows = c.Blocked == TBlocked::Fifo ? FileText(Path("out.csv")) : r.Out;

    EXPECT_EQ(r.Status, 128 + c.Signal) << r.Err;
    // The summary, a file, is written after the signal.
    EXPECT_EQ(r.Err, "trajectories-run: writing the outputs; a second Ctrl+C discards them\n");
    const long long passes = LastPass(rows);
    ASSERT_GT(passes, 0) << rows.substr(rows.size() - std::min<std::size_t>(rows.size(), 200));

    // The runner as a separate process, its passes ended by --passes.
    const TProcessResult whole = RunCli(With({"--passes", std::to_string(passes)}, unbroken));
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    EXPECT_EQ(rows, whole.Out);
    if (c.Blocked == TBlocked::Fifo) {
        EXPECT_EQ(fifoText, FileText(Path("unbroken-e.csv")));
    }
    if (c.Blocked == TBlocked::PipeWithFileOutputs) {
        EXPECT_EQ(FileText(Path("e.csv")), FileText(Path("unbroken-e.csv")));
        EXPECT_EQ(FileText(Path("p.csv")), FileText(Path("unbroken-p.csv")));
    }

    const std::string summary = FileText(Path("s.json"));
    EXPECT_NE(summary.find("\"passes\":" + std::to_string(passes) + ",\"passes_asked\":null,"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find(std::string("\"ended\":{\"by\":\"signal\",\"signal\":\"") + c.SignalName + "\"}"),
              std::string::npos)
        << summary;
    // No temporary stayed beside the files.
    for (const std::string& name : Names())
        EXPECT_TRUE(name.ends_with(".json") || name.ends_with(".csv") || name.ends_with(".fifo")) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopSignalOnBlockedOutput,
    testing::Values(TBlockedCase{"PipeSigint", SIGINT, "SIGINT", TBlocked::Pipe},
                    TBlockedCase{"PipeSigterm", SIGTERM, "SIGTERM", TBlocked::Pipe},
                    TBlockedCase{"PipeSighup", SIGHUP, "SIGHUP", TBlocked::Pipe},
                    TBlockedCase{"PipeWithFileOutputsSigint", SIGINT, "SIGINT", TBlocked::PipeWithFileOutputs},
                    TBlockedCase{"PipeWithFileOutputsSigterm", SIGTERM, "SIGTERM", TBlocked::PipeWithFileOutputs},
                    TBlockedCase{"PipeWithFileOutputsSighup", SIGHUP, "SIGHUP", TBlocked::PipeWithFileOutputs},
                    TBlockedCase{"TerminalSigint", SIGINT, "SIGINT", TBlocked::Terminal},
                    TBlockedCase{"TerminalSigterm", SIGTERM, "SIGTERM", TBlocked::Terminal},
                    TBlockedCase{"TerminalSighup", SIGHUP, "SIGHUP", TBlocked::Terminal},
                    TBlockedCase{"FifoSigint", SIGINT, "SIGINT", TBlocked::Fifo},
                    TBlockedCase{"FifoSigterm", SIGTERM, "SIGTERM", TBlocked::Fifo},
                    TBlockedCase{"FifoSighup", SIGHUP, "SIGHUP", TBlocked::Fifo}),
    CaseName<TBlockedCase>);

}  // namespace
