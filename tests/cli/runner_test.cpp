// trajectories-run as its callers see it: the output of each option, the
// decimal separator, the signals that end a run, output that cannot be
// written, and the exit status of each.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli_support.h"

namespace {

// The CSV: a row per body after every pass, bodies 1 to the count, every
// value written so that it reads back to the very Extended value.
TEST(CsvRows, ARowPerBodyAfterEveryPassReadingBackExactly)
{
    for (const int count : {0, 2, 3}) {
        const Args fields = {"--count", std::to_string(count)};
        const TProcessResult r = RunCli(With(fields, {"--passes", "3"}));
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        const std::vector<std::string> rows = Lines(r.Out);
        ASSERT_EQ(rows.size(), 1 + 3u * count) << count;
        EXPECT_EQ(rows[0] + "\n", kHeader);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = SplitAt(rows[i], ',');
            ASSERT_EQ(f.size(), StateColumns().size()) << rows[i];
            EXPECT_EQ(f[0], std::to_string((i - 1) / count + 1)) << rows[i];
            EXPECT_EQ(f[3], std::to_string((i - 1) % count + 1)) << rows[i];
        }

        const TScriptedFrontEnd inProcess = RunInProcess({fields, 3});
        for (int k = 1; k <= count; ++k) {
            const std::vector<std::string> f = SplitAt(rows[rows.size() - count + k - 1], ',');
            EXPECT_EQ(ReadNumber(f[1]), inProcess.FinalSimTime());
            EXPECT_EQ(ReadNumber(f[4]), inProcess.FinalState().X[k]) << f[4];
            EXPECT_EQ(ReadNumber(f[8]), inProcess.FinalState().VY[k]) << f[8];
        }
    }
}

TEST(CsvRows, EveryWritesEachKthPassAndTheLast)
{
    const TProcessResult all = RunCli({"--passes", "10"});
    const TProcessResult sparse = RunCli({"--passes", "10", "--every", "4"});
    ASSERT_EQ(sparse.Status, 0) << sparse.Err;
    std::string expected = kHeader;
    for (const std::string& row : Lines(all.Out))
        if (row.starts_with("4,") || row.starts_with("8,") || row.starts_with("10,")) expected += row + "\n";
    EXPECT_EQ(sparse.Out, expected);
}

TEST(Readout, PrintsThePanelAsTheRunLeftIt)
{
    const TProcessResult r = RunCli({"--passes", "3000", "--readout"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 10u) << r.Out;  // a, e and i of three pairs, and the time
    EXPECT_EQ(lines[0].rfind("20 red a1-2= 0.222222", 0), 0u) << lines[0];
    EXPECT_EQ(lines[9], "220 black t=0.012734220888708");
    EXPECT_EQ(r.Out, ReadoutLines(RunInProcess({{}, 3000})));
}

// Two bodies on a coarse step: their elements wander slowly, so that the
// drift stays below its threshold from pass to pass (red) but not against
// references frozen early (black).
const Args kWanderingPair = {"--count", "2", "--step", "0.002"};

TEST(HoldAfter, FreezesTheDriftReferencesButNotTheBodies)
{
    const TProcessResult held = RunCli(With(kWanderingPair, {"--passes", "3000", "--hold-after", "10", "--readout"}));
    ASSERT_EQ(held.Status, 0) << held.Err;
    EXPECT_EQ(held.Out, ReadoutLines(RunInProcess({kWanderingPair, 3000, 10})));
    EXPECT_EQ(Lines(held.Out)[0].rfind("20 black a1-2= ", 0), 0u) << held.Out;
    const TProcessResult following = RunCli(With(kWanderingPair, {"--passes", "3000", "--readout"}));
    EXPECT_EQ(Lines(following.Out)[0].rfind("20 red a1-2= ", 0), 0u) << following.Out;

    const TProcessResult heldRows = RunCli(With(kWanderingPair, {"--passes", "100", "--hold-after", "10"}));
    EXPECT_EQ(heldRows.Status, 0);
    EXPECT_EQ(heldRows.Out, RunCli(With(kWanderingPair, {"--passes", "100"})).Out);
}

TEST(Size, LaysThePlotOutInTheGivenClientArea)
{
    const TProcessResult small = RunCli({"--passes", "2000", "--pixels", "--size", "800x500"});
    ASSERT_EQ(small.Status, 0) << small.Err;
    const TScriptedFrontEnd inProcess = RunInProcess({{}, 2000, 0, 800, 500});
    EXPECT_EQ(small.Out, PixelLines(inProcess));
    EXPECT_FALSE(inProcess.Pixels.empty());
    EXPECT_NE(small.Out, RunCli({"--passes", "2000", "--pixels"}).Out);
}

// The read-out's time after 3000 passes of the default bodies, written with
// the given separator.
std::string TimeLine(const std::string& separator) { return "220 black t=0" + separator + "012734220888708"; }

// Any one character that cannot be part of a number separates the
// decimals: the default texts are written with it, the read-out too.
class Separator : public testing::TestWithParam<std::string> {};

TEST_P(Separator, ReadsTheDefaultsAndWritesTheReadoutWithIt)
{
    const TProcessResult r = RunCli({"--passes", "3000", "--readout"}, GetParam());
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Lines(r.Out).back(), TimeLine(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Separator, testing::Values(",", ";", "\xd9\xab" /* Arabic ٫ */));

TEST(Separator, TextsMustUseIt)
{
    const TProcessResult r = RunCli({"--x1", "0.2", "--passes", "1"}, ",");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "'0.2' is not a valid floating point value.\n");
}

// Without --decimal-separator the runner takes the window's: that of the
// locale named by LC_ALL, else LC_NUMERIC, else LANG, whether or not the C
// library has that locale installed.
struct LocaleCase {
    const char* Name;
    std::vector<std::string> Environment;
    std::string Separator;
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    for (const std::string& v : c.Environment) *os << v << " ";
}

class SystemSeparator : public testing::TestWithParam<LocaleCase> {};

TEST_P(SystemSeparator, FollowsTheLocaleNames)
{
    TProcessSetup setup;
    setup.Environment = {"LC_ALL", "LC_NUMERIC", "LANG"};
    setup.Environment.insert(setup.Environment.end(), GetParam().Environment.begin(), GetParam().Environment.end());
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, {"--quiet", "--passes", "3000", "--readout"}, setup);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Lines(r.Out).back(), TimeLine(GetParam().Separator));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemSeparator,
    testing::Values(LocaleCase{"None", {}, "."}, LocaleCase{"AllGerman", {"LC_ALL=de_DE.UTF-8"}, ","},
                    LocaleCase{"AllC", {"LC_ALL=C"}, "."}, LocaleCase{"AllPosix", {"LC_ALL=POSIX"}, "."},
                    LocaleCase{"LangGerman", {"LANG=de_DE.UTF-8"}, ","},
                    LocaleCase{"LangFrenchWithoutCodeset", {"LANG=fr_FR"}, ","},
                    LocaleCase{"LangEnglish", {"LANG=en_US.UTF-8"}, "."},
                    LocaleCase{"NumericBeforeLang", {"LANG=de_DE.UTF-8", "LC_NUMERIC=C"}, "."},
                    LocaleCase{"NumericGermanLangC", {"LANG=C", "LC_NUMERIC=de_DE.UTF-8"}, ","},
                    LocaleCase{"AllBeforeTheOthers", {"LC_ALL=C", "LC_NUMERIC=de_DE.UTF-8", "LANG=de_DE.UTF-8"}, "."}),
    CaseName<LocaleCase>);

// Ctrl+C, SIGTERM and SIGHUP end an endless run at the end of a pass, as
// Escape does in the window: every pass's rows complete, nothing on
// standard error, and 128 + the signal as the status.
struct SignalCase {
    const char* Name;
    int Signal;
    int Status;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.Name; }

class StopSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(StopSignal, EndsTheRunAtAPassBoundary)
{
    TChildProcess child(TRAJECTORIES_RUN, {"--quiet", "--decimal-separator", "."});
    ASSERT_TRUE(child.WaitForLines(2));  // the header and a row: the run is under way
    child.Signal(GetParam().Signal);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Status, GetParam().Status);
    EXPECT_EQ(r.Err, "");

    // Passes 1 to the last, three rows each, none cut.
    ASSERT_FALSE(r.Out.empty());
    EXPECT_EQ(r.Out.back(), '\n');
    const std::vector<std::string> rows = Lines(r.Out);
    ASSERT_GE(rows.size(), 4u);
    ASSERT_EQ((rows.size() - 1) % 3, 0u) << rows.back();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> f = SplitAt(rows[i], ',');
        ASSERT_EQ(f.size(), 10u) << rows[i];
        ASSERT_EQ(f[0], std::to_string((i - 1) / 3 + 1)) << rows[i];
        ASSERT_EQ(f[3], std::to_string((i - 1) % 3 + 1)) << rows[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StopSignal,
                         testing::Values(SignalCase{"CtrlC", SIGINT, 130}, SignalCase{"Terminate", SIGTERM, 143},
                                         SignalCase{"HangUp", SIGHUP, 129}),
                         CaseName<SignalCase>);

TEST(StopSignal, AnIgnoredHangUpStaysIgnored)
{
    // As under nohup: the hang-up changes nothing, Ctrl+C still ends the run.
    TProcessSetup setup;
    setup.IgnoreHangUp = true;
    TChildProcess child(TRAJECTORIES_RUN, {"--quiet"}, setup);
    ASSERT_TRUE(child.WaitForLines(2));
    child.Signal(SIGHUP);
    child.Signal(SIGINT);
    EXPECT_EQ(child.Finish().Status, 130);
}

// A temporary file, removed at the end of the test.
struct TTemporaryFile {
    std::string Path;
    TTemporaryFile()
    {
        char path[] = "/tmp/trajectories-run-test-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) close(fd);
        Path = path;
    }
    ~TTemporaryFile() { std::remove(Path.c_str()); }
    std::string Text() const { return FileText(Path); }
};

// Output that cannot be written is an error of its own: status 4 and the
// reason on standard error, also when the loss shows only at the last
// flush, and an endless run ends with it.
struct OutputCase {
    const char* Name;
    TProcessSetup::TOutput Output;
    std::string File;
    Args Arguments;
    std::string Reason;
};

void PrintTo(const OutputCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class LostOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(LostOutput, ExitsWithStatusFour)
{
    const OutputCase& c = GetParam();
    TProcessSetup setup;
    setup.Output = c.Output;
    setup.OutputFile = c.File;
    const TProcessResult r = RunCli(c.Arguments, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write the output: " + c.Reason + "\n");
}

const std::string kDiskFull = "No space left on device";
const std::string kClosed = "Bad file descriptor";
using TOutput = TProcessSetup::TOutput;

INSTANTIATE_TEST_SUITE_P(
    Cases, LostOutput,
    testing::Values(OutputCase{"FullDiskAtTheLastFlush", TOutput::File, "/dev/full", {"--passes", "2"}, kDiskFull},
                    OutputCase{"FullDiskEndsAnEndlessRun", TOutput::File, "/dev/full", {}, kDiskFull},
                    OutputCase{"FullDiskPixels", TOutput::File, "/dev/full", {"--passes", "2", "--pixels"}, kDiskFull},
                    OutputCase{
                        "FullDiskReadout", TOutput::File, "/dev/full", {"--passes", "2", "--readout"}, kDiskFull},
                    OutputCase{"FullDiskHelp", TOutput::File, "/dev/full", {"--help"}, kDiskFull},
                    OutputCase{"ClosedOutput", TOutput::Closed, "", {"--passes", "2"}, kClosed},
                    OutputCase{"ClosedOutputEndlessRun", TOutput::Closed, "", {}, kClosed}),
    CaseName<OutputCase>);

TEST(LostOutput, AFileSizeLimitKeepsWhatFitsAndExitsWithStatusFour)
{
    const TTemporaryFile file;
    TProcessSetup setup;
    setup.Output = TOutput::File;
    setup.OutputFile = file.Path;
    setup.FileSizeLimit = 10000;
    const TProcessResult r = RunCli({"--passes", "1000"}, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write the output: File too large\n");

    const std::string kept = file.Text();
    EXPECT_EQ(kept.size(), 10000u);
    EXPECT_EQ(kept, RunCli({"--passes", "1000"}).Out.substr(0, kept.size()));
}

TEST(Help, ListsTheOptionsAndTheExitStatuses)
{
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, {"--help"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out.rfind("usage: trajectories-run ", 0), 0u);
    for (const char* text : {"--decimal-separator", "--every", "--size", "  0 ", "  1 ", "  2 ", "  4 ", "128+N"})
        EXPECT_NE(r.Out.find(text), std::string::npos) << text;
}

}  // namespace
