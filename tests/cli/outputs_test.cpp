// Every file the runner writes is complete under its name, or the exit
// status says it is not: a full disk or a file-size limit for each kind of
// output, outputs that would share a file, standard descriptors missing at
// start, and what the summary says about how the run ended.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kDiskFull = "No space left on device";
const std::string kTooLarge = "File too large";

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A folder of its own for each test, removed at its end.
class OutputFiles : public testing::Test {
protected:
    OutputFiles()
    {
        char path[] = "/tmp/trajectories-outputs-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~OutputFiles() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the folder, to show that no temporary file stayed.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A light body that falls into a heavy one, with events on the way.
const Args kFallingIn = {"--count", "2",    "--m1", "1e7",  "--x1",    "0",     "--vy1",
                         "0",       "--m2", "1",    "--x2", "0.60095", "--vy2", "5462"};

// Each kind of output onto a full disk: status 4, the file and the reason.
struct FullDiskCase {
    const char* Name;
    Args Arguments;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class FullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, IsStatusFourNamingTheFile)
{
    const TProcessResult r = RunCli(With({"--passes", "300", "--every", "100"}, GetParam().Arguments));
    EXPECT_EQ(r.Status, 4) << r.Err;
    EXPECT_NE(r.Err.find("trajectories-run: cannot write '/dev/full': " + kDiskFull + "\n"), std::string::npos)
        << r.Err;
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         testing::Values(FullDiskCase{"Png", {"--png", "/dev/full"}},
                                         FullDiskCase{"Svg", {"--svg", "/dev/full"}},
                                         FullDiskCase{"Diagnostics", {"--diagnostics", "/dev/full"}},
                                         FullDiskCase{"Pairs", {"--pairs", "/dev/full"}},
                                         FullDiskCase{"Precession", {"--precession", "/dev/full"}},
                                         FullDiskCase{"Summary", {"--summary", "/dev/full"}}),
                         CaseName<FullDiskCase>);

TEST(FullDiskEvents, IsStatusFourEvenWhenAnEventStoppedTheRun)
{
    const TProcessResult r =
        RunCli(With(kFallingIn, {"--passes", "3000000", "--stop-on", "plunge", "--events", "/dev/full"}));
    EXPECT_EQ(r.Status, 4) << r.Err;
    EXPECT_NE(r.Err.find("trajectories-run: stopped after pass "), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("trajectories-run: cannot write '/dev/full': " + kDiskFull + "\n"), std::string::npos)
        << r.Err;
}

// A lost analysis write ends the run at the end of its pass: without
// --passes this run would go on until a signal.
TEST(FullDiskAnalysis, EndsAnEndlessRun)
{
    const TProcessResult r = RunCli({"--diagnostics", "/dev/full"});
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write '/dev/full': " + kDiskFull + "\n");
}

// A failed run whose summary is lost is reported as lost: a sweep must not
// take the job for finished with an empty summary.
TEST(FullDiskAnalysis, LostOutputOutranksAFailedRun)
{
    const TProcessResult r = RunCli({"--count", "11", "--summary", "/dev/full"});
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "A run can take at most 10 bodies, not 11.\ntrajectories-run: cannot write '/dev/full': " +
                         kDiskFull + "\n");
}

// A file-size limit as an ordinary shell sets it (ulimit -f, SIGXFSZ not
// ignored): status 4 with the reason, and nothing under the file's name.
struct SizeLimitCase {
    const char* Name;
    Args Arguments;  // the file is "out"
    std::string File;
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class FileSizeLimit : public OutputFiles, public testing::WithParamInterface<SizeLimitCase> {};

TEST_P(FileSizeLimit, IsStatusFourWithNoPartialFile)
{
    const SizeLimitCase& c = GetParam();
    Args args = {"--passes", "2000", "--every", "100"};
    for (const std::string& a : c.Arguments) args.push_back(a == "out" ? Path("out") : a);
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = "/dev/null";
    setup.FileSizeLimit = 200;
    setup.FileSizeSignalIgnored = false;
    const TProcessResult r = RunCli(args, ".", setup);
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write '" + Path(c.File) + "': " + kTooLarge + "\n");
    EXPECT_EQ(Names(), c.File == "out" ? std::vector<std::string>{} : std::vector<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSizeLimit,
    testing::Values(SizeLimitCase{"Png", {"--png", "out"}, "out"}, SizeLimitCase{"Svg", {"--svg", "out"}, "out"},
                    SizeLimitCase{"Frame", {"--frames", "out", "--frame-every", "1000"}, "out/frame-000001.png"},
                    SizeLimitCase{"Diagnostics", {"--diagnostics", "out"}, "out"},
                    SizeLimitCase{"Pairs", {"--pairs", "out"}, "out"},
                    SizeLimitCase{"Summary", {"--summary", "out"}, "out"}),
    CaseName<SizeLimitCase>);

TEST_F(OutputFiles, AFileSizeLimitOnTheStateRowsIsStatusFourNotASignal)
{
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = Path("rows.csv");
    setup.FileSizeLimit = 1024;
    setup.FileSizeSignalIgnored = false;
    const TProcessResult r = RunCli({"--passes", "1000"}, ".", setup);
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write the output: " + kTooLarge + "\n");
}

// A complete file replaces the old one only when it is whole; a failed one
// leaves the old one as it was.
TEST_F(OutputFiles, ALostFileLeavesTheOldOneAsItWas)
{
    std::ofstream(Path("plot.png")) << "old";
    TProcessSetup setup;
    setup.FileSizeLimit = 200;
    const TProcessResult r = RunCli({"--passes", "2000", "--png", Path("plot.png")}, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(FileText(Path("plot.png")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"plot.png"});
}

// The same file named twice, or as an output and the set-up read: refused
// before anything runs, whatever names lead to it.
struct SharedFileCase {
    const char* Name;
    Args Arguments;       // "a" and "b" are files in the test's folder
    std::string Message;  // the end of the first line
};

void PrintTo(const SharedFileCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class SharedFile : public OutputFiles, public testing::WithParamInterface<SharedFileCase> {};

TEST_P(SharedFile, IsRefusedBeforeTheRun)
{
    const SharedFileCase& c = GetParam();
    std::ofstream(Path("a")) << "count = 2\n";
    fs::create_symlink(Path("a"), Path("link"));
    fs::create_hard_link(Path("a"), Path("hard"));
    Args args = {"--passes", "3"};
    for (const std::string& a : c.Arguments)
        args.push_back(a == "a" || a == "b" || a == "link" || a == "hard" ? Path(a) : a);
    std::string message = c.Message;
    for (const std::string name : {"a", "b", "link", "hard"})
        for (std::size_t at; (at = message.find("'" + name + "'")) != std::string::npos;)
            message.replace(at, name.size() + 2, "\"" + Path(name) + "\"");
    std::replace(message.begin(), message.end(), '"', '\'');
    const TProcessResult r = RunCli(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(FirstLine(r.Err), "trajectories-run: " + message);
    EXPECT_EQ(FileText(Path("a")), "count = 2\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "hard", "link"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedFile,
    testing::Values(
        SharedFileCase{
            "SetupAndSummary", {"--setup", "a", "--summary", "a"}, "--setup 'a' and --summary 'a' are the same file"},
        SharedFileCase{"TwoAnalysisFiles",
                       {"--diagnostics", "b", "--pairs", "b"},
                       "--diagnostics 'b' and --pairs 'b' are the same file"},
        SharedFileCase{"TwoPictures", {"--png", "b", "--svg", "b"}, "--png 'b' and --svg 'b' are the same file"},
        SharedFileCase{
            "ThroughASymlink", {"--png", "a", "--svg", "link"}, "--png 'a' and --svg 'link' are the same file"},
        SharedFileCase{"ThroughAHardLink",
                       {"--setup", "hard", "--events", "a"},
                       "--setup 'hard' and --events 'a' are the same file"},
        SharedFileCase{"StandardOutputTwice",
                       {"--summary", "/dev/stdout", "--events", "/dev/stdout"},
                       "--events '/dev/stdout' and --summary '/dev/stdout' are the same file"},
        SharedFileCase{"StandardOutputByBothNames",
                       {"--summary", "-", "--events", "/dev/stdout"},
                       "--events '/dev/stdout' and standard output are the same file"}),
    CaseName<SharedFileCase>);

TEST_F(OutputFiles, StandardOutputRedirectedIntoAnOutputIsRefused)
{
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = Path("rows");
    const TProcessResult r = RunCli({"--passes", "3", "--summary", Path("rows")}, ".", setup);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(FirstLine(r.Err),
              "trajectories-run: --summary '" + Path("rows") + "' and standard output are the same file");
    EXPECT_EQ(FileText(Path("rows")), "");
}

// With standard output closed at start the rows are lost (status 4), and
// no file the runner opens takes its place.
TEST_F(OutputFiles, ClosedStandardOutputLeavesTheFilesTheirOwn)
{
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::Closed;
    const TProcessResult r =
        RunCli({"--passes", "3", "--summary", Path("summary.json"), "--diagnostics", Path("e.csv")}, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write the output: Bad file descriptor\n");
    EXPECT_EQ(FileText(Path("summary.json")).rfind("{\"version\":", 0), 0u) << FileText(Path("summary.json"));
    EXPECT_EQ(FileText(Path("e.csv")).rfind("pass,t,E,", 0), 0u) << FileText(Path("e.csv"));
    for (const char* file : {"summary.json", "e.csv"})
        EXPECT_EQ(FileText(Path(file)).find("pass,t,dt,body"), std::string::npos) << file;
}

// With standard error closed at start, a failed run's message is lost but
// not written into a file the runner opens in its place; the status still
// tells the failure.
TEST_F(OutputFiles, ClosedStandardErrorLeavesTheFilesTheirOwn)
{
    TProcessSetup setup;
    setup.ErrorClosed = true;
    const TProcessResult r =
        RunCli({"--count", "4", "--passes", "3", "--diagnostics", Path("e.csv"), "--summary", Path("summary.json")},
               ".", setup);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out.rfind("pass,t,dt,body", 0), 0u) << r.Out;
    EXPECT_EQ(FileText(Path("summary.json")).rfind("{\"version\":", 0), 0u) << FileText(Path("summary.json"));
    EXPECT_EQ(FileText(Path("e.csv")).rfind("pass,t,E,", 0), 0u) << FileText(Path("e.csv"));
    for (const char* file : {"summary.json", "e.csv"})
        EXPECT_EQ(FileText(Path(file)).find("operation.\n"), std::string::npos) << file;
}

// A second stop signal ends the runner at once, by that signal: the files it
// was writing never appear, no temporary stays beside them, and an old file
// stays as it was. The signals wait while the runner is stopped, so that
// both arrive before it runs on.
TEST_F(OutputFiles, ASecondSignalLeavesNoTemporaryBehind)
{
    std::ofstream(Path("e.csv")) << "old";
    TChildProcess child(TRAJECTORIES_RUN, {"--quiet", "--decimal-separator", ".", "--diagnostics", Path("e.csv"),
                                           "--pairs", Path("p.csv"), "--summary", Path("s.json")});
    ASSERT_TRUE(child.WaitForLines(2));  // the run is under way, its files open
    child.Signal(SIGSTOP);
    child.Signal(SIGINT);
    child.Signal(SIGTERM);
    child.Signal(SIGCONT);
    const TProcessResult r = child.Finish();
    // Which of the two the kernel hands over first is its own choice.
    EXPECT_TRUE(r.Signal == SIGINT || r.Signal == SIGTERM) << r.Signal << " " << r.Status;
    EXPECT_EQ(Names(), std::vector<std::string>{"e.csv"});
    EXPECT_EQ(FileText(Path("e.csv")), "old");
}

// The summary says how many passes were asked for, and which signal ended
// the run.
TEST_F(OutputFiles, SummaryRecordsThePassesAskedForAndTheSignal)
{
    const TProcessResult asked = RunCli({"--passes", "7", "--summary", "-"});
    EXPECT_EQ(asked.Status, 0);
    EXPECT_NE(asked.Out.find("\"passes\":7,\"passes_asked\":7,"), std::string::npos) << asked.Out;

    TChildProcess child(TRAJECTORIES_RUN, {"--quiet", "--decimal-separator", ".", "--summary", Path("s.json")});
    ASSERT_TRUE(child.WaitForLines(2));  // the run is under way
    child.Signal(SIGTERM);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Status, 143);
    const std::string summary = FileText(Path("s.json"));
    EXPECT_NE(summary.find("\"passes_asked\":null,"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"ended\":{\"by\":\"signal\",\"signal\":\"SIGTERM\"}"), std::string::npos) << summary;
}

// A film's folder that holds frames of an earlier run would mix them into
// this run's film: refused unless they are to be replaced.
TEST_F(OutputFiles, FramesOfAnEarlierRunAreRefusedUnlessReplaced)
{
    fs::create_directories(Path("film"));
    for (const char* old : {"frame-000001.png", "frame-000009.png"}) std::ofstream(Path("film/") + old) << "old";
    const Args film = {"--passes", "300", "--frames", Path("film"), "--frame-every", "200"};
    const TProcessResult refused = RunCli(film);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(FirstLine(refused.Err),
              "trajectories-run: --frames '" + Path("film") +
                  "' holds frames of an earlier run; --replace-frames removes them before the run");
    EXPECT_EQ(FileText(Path("film/frame-000009.png")), "old");

    const TProcessResult replaced = RunCli(With(film, {"--replace-frames"}));
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path("film"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png"}));
    EXPECT_EQ(FileText(Path("film/frame-000001.png")).substr(1, 3), "PNG");
}

// "-" puts a picture on standard output in place of the state rows, the
// same bytes as in a file.
TEST_F(OutputFiles, PicturesGoToStandardOutputByDash)
{
    for (const char* option : {"--png", "--svg"}) {
        const TProcessResult file = RunCli({"--passes", "300", option, Path("picture")});
        ASSERT_EQ(file.Status, 0) << file.Err;
        const TProcessResult piped = RunCli({"--passes", "300", option, "-"});
        EXPECT_EQ(piped.Status, 0) << piped.Err;
        EXPECT_EQ(piped.Out, FileText(Path("picture"))) << option;
        EXPECT_FALSE(piped.Out.empty()) << option;
    }
    const TProcessResult two = RunCli({"--passes", "3", "--png", "-", "--summary", "-"});
    EXPECT_EQ(two.Status, 2);
    EXPECT_EQ(FirstLine(two.Err), "trajectories-run: only one output can go to standard output ('-')");
}

// A value beyond the range of double is written as a JSON string of its
// digits: common readers would take the bare number for infinity.
TEST(SummaryNumbers, BeyondTheRangeOfDoubleAreStrings)
{
    const TProcessResult r =
        RunCli({"--count", "2", "--m1", "1e1000", "--m2", "1e1000", "--passes", "1", "--summary", "-"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"E0\":\"5.07528127499999999968e+1007\","), std::string::npos) << r.Out;
    const TProcessResult inRange = RunCli({"--passes", "1", "--summary", "-"});
    EXPECT_NE(inRange.Out.find("\"E0\":-2.25000267365724208879,"), std::string::npos) << inRange.Out;
}

}  // namespace
