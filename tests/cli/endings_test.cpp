// How a run ends, as the runner tells it: the exit status and the summary's
// "ended" say the same, whenever a signal comes; a second Ctrl+C while the
// outputs are written leaves the old files, never some of each run; SIGKILL
// at any moment leaves no temporary beside the outputs, and the next run
// removes those that a killed writer left; long names and symbolic links.
//
// A FIFO whose pipe the test fills holds the runner in its final writes: it
// writes the summary there after the last pass, and sleeps until the test
// reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kNote = "trajectories-run: writing the outputs; a second Ctrl+C discards them\n";

// A light body that falls into a heavy one: a plunge ends it with --stop-on.
const Args kFallingIn = {"--count", "2",    "--m1", "1e7",  "--x1",    "0",     "--vy1",
                         "0",       "--m2", "1",    "--x2", "0.60095", "--vy2", "5462"};

class RunEndings : public testing::Test {
protected:
    RunEndings()
    {
        char path[] = "/tmp/trajectories-endings-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~RunEndings() override
    {
        if (reader_ >= 0) close(reader_);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }
    // A FIFO named `name` whose pipe is full: a write to it sleeps until
    // Drain reads.
    void MakeFullFifo(const std::string& name)
    {
        ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0);
        reader_ = open(Path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader_, 0);
        ASSERT_GT(fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
        const int writer = open(Path(name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::string block(4096, '#');
        for (ssize_t n; (n = write(writer, block.data(), block.size())) > 0;) filler_ += static_cast<std::size_t>(n);
        close(writer);
        ASSERT_GT(filler_, 0u);
    }
    // What the runner wrote into the FIFO, once it has closed it.
    std::string Drain()
    {
        const std::string all = ReadUntilClosed(reader_);
        return all.size() >= filler_ ? all.substr(filler_) : "";
    }

    fs::path dir_;
    int reader_ = -1;
    std::size_t filler_ = 0;
};

// The state rows out of the way, so that nothing but the FIFO holds the runner.
const TProcessSetup kRowsAside = [] {
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = "/dev/null";
    return setup;
}();

// The summary's "ended" object.
std::string EndedOf(const std::string& summary)
{
    const std::string key = "\"ended\":";
    const std::size_t at = summary.find(key);
    if (at == std::string::npos) return "none in: " + summary;
    const std::size_t end = summary.find(",\n", at);
    return summary.substr(at + key.size(), end - at - key.size());
}

// ---------------------------------------------------------------------------
// The status and the summary agree.

enum class TSignalAt {
    None,
    InTheRun,          // while the run goes on with no end of its own
    AfterTheLastPass,  // while the summary waits to be written
};

struct EndingCase {
    const char* Name;
    Args Arguments;
    TSignalAt At;
    int Signal;
    int Status;
    std::string Ended;  // the whole object, or its beginning when it ends in "…"
};

void PrintTo(const EndingCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class StatusAndSummary : public RunEndings, public testing::WithParamInterface<EndingCase> {};

TEST_P(StatusAndSummary, SayTheSame)
{
    const EndingCase& c = GetParam();
    const bool held = c.At == TSignalAt::AfterTheLastPass;
    if (held) MakeFullFifo("s.fifo");
    // Standard output, which the test reads only at the end, takes few rows
    // while the runner is held.
    const Args args = With(c.Arguments, held ? Args{"--summary", Path("s.fifo"), "--every", "1000000"}
                                             : Args{"--summary", Path("s.json")});
    TProcessResult r;
    std::string summary;
    if (c.At == TSignalAt::None) {
        r = RunCli(args);
    } else {
        TChildProcess child(TRAJECTORIES_RUN, With({"--quiet", "--decimal-separator", "."}, args));
        if (held) ASSERT_TRUE(child.WaitUntilBlockedWriting(Path("s.fifo")));
        else ASSERT_TRUE(child.WaitForLines(2));
        child.Signal(c.Signal);
        child.WaitUntilTaken(c.Signal);
        if (held) summary = Drain();
        r = child.Finish();
    }
    if (!held) summary = FileText(Path("s.json"));
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    const std::string ended = EndedOf(summary);
    if (c.Ended.ends_with("…")) EXPECT_EQ(ended.rfind(c.Ended.substr(0, c.Ended.size() - 3), 0), 0u) << ended;
    else EXPECT_EQ(ended, c.Ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusAndSummary,
    testing::Values(
        EndingCase{"Completed", {"--passes", "50"}, TSignalAt::None, 0, 0, R"({"by":"normally"})"},
        EndingCase{"Failed",
                   {"--count", "4", "--passes", "50"},
                   TSignalAt::None,
                   0,
                   1,
                   R"({"by":"error","message":"Invalid floating point operation"})"},
        EndingCase{"StopEvent", With(kFallingIn, {"--passes", "3000000", "--every", "1000000", "--stop-on", "plunge"}),
                   TSignalAt::None, 0, 3, R"({"by":"stop_event","event":{…)"},
        EndingCase{"AnalysisFileLostInTheRun",
                   {"--passes", "50", "--diagnostics", "/dev/full"},
                   TSignalAt::None,
                   0,
                   4,
                   R"({"by":"output_lost","file":"/dev/full"})"},
        EndingCase{"PictureLostAtTheEnd",
                   {"--passes", "50", "--png", "/dev/full"},
                   TSignalAt::None,
                   0,
                   4,
                   R"({"by":"output_lost","file":"/dev/full"})"},
        EndingCase{"SigintInTheRun", {}, TSignalAt::InTheRun, SIGINT, 130, R"({"by":"signal","signal":"SIGINT"})"},
        EndingCase{"SigtermInTheRun", {}, TSignalAt::InTheRun, SIGTERM, 143, R"({"by":"signal","signal":"SIGTERM"})"},
        EndingCase{"SighupInTheRun", {}, TSignalAt::InTheRun, SIGHUP, 129, R"({"by":"signal","signal":"SIGHUP"})"},
        EndingCase{"SigintAfterTheLastPass",
                   {"--passes", "300"},
                   TSignalAt::AfterTheLastPass,
                   SIGINT,
                   0,
                   R"({"by":"normally"})"},
        EndingCase{"SigtermAfterTheLastPass",
                   {"--passes", "300"},
                   TSignalAt::AfterTheLastPass,
                   SIGTERM,
                   0,
                   R"({"by":"normally"})"},
        EndingCase{"SigtermAfterTheTimeReached",
                   {"--until", "0.001"},
                   TSignalAt::AfterTheLastPass,
                   SIGTERM,
                   0,
                   R"({"by":"normally"})"}),
    CaseName<EndingCase>);

// ---------------------------------------------------------------------------
// A second stop signal while the outputs are written.

TEST_F(RunEndings, ASecondSignalInTheFinalWritesLeavesEveryOldFile)
{
    std::ofstream(Path("e.csv")) << "old e";
    std::ofstream(Path("g.png")) << "old png";
    MakeFullFifo("s.fifo");
    TChildProcess child(TRAJECTORIES_RUN,
                        {"--quiet", "--decimal-separator", ".", "--diagnostics", Path("e.csv"), "--png", Path("g.png"),
                         "--summary", Path("s.fifo")},
                        kRowsAside);
    ASSERT_TRUE(child.WaitUntilCatching(SIGINT));
    child.Signal(SIGINT);
    ASSERT_TRUE(child.WaitUntilBlockedWriting(Path("s.fifo")));
    child.Signal(SIGINT);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Signal, SIGINT) << r.Status << r.Err;
    EXPECT_EQ(r.Err, kNote);
    EXPECT_EQ(FileText(Path("e.csv")), "old e");
    EXPECT_TRUE(FileText(Path("g.png")) == "old png") << "this run's picture";
    EXPECT_EQ(Names(), (std::set<std::string>{"e.csv", "g.png", "s.fifo"}));
}

// The first signal after the last pass says it too, and the second discards.
TEST_F(RunEndings, ASignalAfterTheLastPassSaysASecondDiscards)
{
    std::ofstream(Path("e.csv")) << "old e";
    MakeFullFifo("s.fifo");
    TChildProcess child(TRAJECTORIES_RUN,
                        {"--quiet", "--decimal-separator", ".", "--passes", "300", "--diagnostics", Path("e.csv"),
                         "--summary", Path("s.fifo")},
                        kRowsAside);
    ASSERT_TRUE(child.WaitUntilBlockedWriting(Path("s.fifo")));
    child.Signal(SIGTERM);
    child.WaitUntilTaken(SIGTERM);
    child.Signal(SIGTERM);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Signal, SIGTERM) << r.Status << r.Err;
    EXPECT_EQ(r.Err, kNote);
    EXPECT_EQ(FileText(Path("e.csv")), "old e");
    EXPECT_EQ(Names(), (std::set<std::string>{"e.csv", "s.fifo"}));
}

// One signal: this run's files, every one of them.
TEST_F(RunEndings, OneSignalLeavesThisRunsCompleteSet)
{
    std::ofstream(Path("e.csv")) << "old e";
    std::ofstream(Path("g.png")) << "old png";
    MakeFullFifo("s.fifo");
    TChildProcess child(TRAJECTORIES_RUN,
                        {"--quiet", "--decimal-separator", ".", "--diagnostics", Path("e.csv"), "--png", Path("g.png"),
                         "--summary", Path("s.fifo")},
                        kRowsAside);
    ASSERT_TRUE(child.WaitUntilCatching(SIGINT));
    child.Signal(SIGINT);
    ASSERT_TRUE(child.WaitUntilBlockedWriting(Path("s.fifo")));
    const std::string summary = Drain();
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Status, 130) << r.Err;
    EXPECT_EQ(r.Err, kNote);
    EXPECT_EQ(EndedOf(summary), R"({"by":"signal","signal":"SIGINT"})");
    EXPECT_EQ(FileText(Path("e.csv")).rfind("pass,t,E,", 0), 0u);
    EXPECT_EQ(FileText(Path("g.png")).substr(1, 3), "PNG");
    EXPECT_EQ(Names(), (std::set<std::string>{"e.csv", "g.png", "s.fifo"}));
}

// ---------------------------------------------------------------------------
// SIGKILL, as the OOM killer, `timeout -s KILL` or Slurm sends it.

struct KillCase {
    const char* Name;
    std::size_t Lines;  // the rows on standard output before the kill; 0: in the final writes
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.Name; }

class KilledRun : public RunEndings, public testing::WithParamInterface<KillCase> {};

TEST_P(KilledRun, LeavesNoTemporaryAndEveryOldFile)
{
    const KillCase& c = GetParam();
    std::ofstream(Path("e.csv")) << "old e";
    MakeFullFifo("s.fifo");
    Args args = {
        "--quiet",     "--decimal-separator", ".",     "--diagnostics", Path("e.csv"), "--pairs",     Path("p.csv"),
        "--events",    Path("v.jsonl"),       "--png", Path("g.png"),   "--svg",       Path("g.svg"), "--summary",
        Path("s.fifo")};
    if (c.Lines == 0) args = With(args, {"--passes", "2000", "--every", "1000"});
    TChildProcess child(TRAJECTORIES_RUN, args);
    if (c.Lines == 0) ASSERT_TRUE(child.WaitUntilBlockedWriting(Path("s.fifo")));
    else ASSERT_TRUE(child.WaitForLines(c.Lines));
    child.Signal(SIGKILL);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Signal, SIGKILL);
    EXPECT_EQ(Names(), (std::set<std::string>{"e.csv", "s.fifo"}));
    EXPECT_EQ(FileText(Path("e.csv")), "old e");
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledRun,
                         testing::Values(KillCase{"AtTheStart", 1}, KillCase{"AfterTenRows", 10},
                                         KillCase{"After300Rows", 300}, KillCase{"After3000Rows", 3000},
                                         KillCase{"After30000Rows", 30000}, KillCase{"InTheFinalWrites", 0}),
                         CaseName<KillCase>);

// What a killed writer left is removed by the next run that writes the same
// file, and only that: a temporary whose writer lives and the user's own
// files of like names stay.
TEST_F(RunEndings, TheNextRunRemovesTheTemporariesOfAKilledWriter)
{
    // A checkpoint names the temporaries, so that a resumed run finds them.
    TChildProcess child(TRAJECTORIES_RUN, {"--quiet", "--decimal-separator", ".", "--diagnostics", Path("e.csv"),
                                           "--checkpoint", Path("c.state"), "--checkpoint-every", "10"});
    ASSERT_TRUE(child.WaitForLines(3000));
    child.Signal(SIGKILL);
    child.Finish();
    // The checkpoint's own temporary has a name for the microseconds in
    // which it replaces the older checkpoint; a kill then leaves it too.
    std::set<std::string> left = Names(), ofCheckpoint;
    left.erase("c.state");
    for (const std::string& name : left)
        if (name.starts_with("c.state.trajectories-")) ofCheckpoint.insert(name);
    for (const std::string& name : ofCheckpoint) left.erase(name);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind("e.csv.trajectories-", 0), 0u) << *left.begin();

    const std::string live = Path("e.csv.trajectories-Live01");
    std::ofstream(live) << "being written";
    const int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    for (const char* mine : {"e.csv.backup", "e.csv.Ab12Cd", "e.csv.trajectories-", "f.csv.trajectories-Ab12Cd"})
        std::ofstream(Path(mine)) << "mine";

    const TProcessResult r = RunCli({"--passes", "10", "--diagnostics", Path("e.csv")});
    close(held);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::set<std::string> expected = {"c.state",
                                      "e.csv",
                                      "e.csv.trajectories-Live01",
                                      "e.csv.backup",
                                      "e.csv.Ab12Cd",
                                      "e.csv.trajectories-",
                                      "f.csv.trajectories-Ab12Cd"};
    expected.insert(ofCheckpoint.begin(), ofCheckpoint.end());
    EXPECT_EQ(Names(), expected);
}

// ---------------------------------------------------------------------------
// Names as long as a file system allows, and symbolic links.

struct NameCase {
    const char* Name;
    std::string File;
    bool Existing;  // replaces a file of that name
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }

class LongName : public RunEndings, public testing::WithParamInterface<NameCase> {};

TEST_P(LongName, IsWrittenAsAShortOneIs)
{
    const NameCase& c = GetParam();
    if (c.Existing) std::ofstream(Path(c.File)) << "old";
    const TProcessResult r = RunCli({"--passes", "10", "--diagnostics", Path(c.File), "--summary", Path("s.json")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(FileText(Path(c.File)).rfind("pass,t,E,", 0), 0u);
    EXPECT_EQ(Names(), (std::set<std::string>{c.File, "s.json"}));
}

// 'é' is two bytes: a name cut for its temporary stays whole characters.
std::string Accented(std::size_t bytes)
{
    return std::string(bytes % 2, 'a') + [&] {
        std::string s;
        for (std::size_t n = 0; n < bytes / 2; ++n) s += "\xc3\xa9";
        return s;
    }();
}

INSTANTIATE_TEST_SUITE_P(Cases, LongName,
                         testing::Values(NameCase{"New250", std::string(246, 'a') + ".csv", false},
                                         NameCase{"Replaced250", std::string(246, 'a') + ".csv", true},
                                         NameCase{"New255", std::string(255, 'b'), false},
                                         NameCase{"Replaced255", std::string(255, 'b'), true},
                                         NameCase{"ReplacedAccented255", Accented(255), true},
                                         NameCase{"ReplacedAccented254", Accented(254), true}),
                         CaseName<NameCase>);

// A link to a file is written through, as cp does, and stays a link; one
// that leads to no file is refused before the run, and stays as it was.
struct LinkCase {
    const char* Name;
    const char* Target;  // what the link "l" points to, in the folder
    bool TargetExists;
    int Status;
    const char* Message;  // the first line of standard error
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.Name; }

class LinkedOutput : public RunEndings, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedOutput, IsWrittenThroughOrRefused)
{
    const LinkCase& c = GetParam();
    if (c.TargetExists) std::ofstream(Path(c.Target)) << "old";
    ASSERT_EQ(symlink(c.Target, Path("l").c_str()), 0);
    const TProcessResult r = RunCli({"--passes", "10", "--diagnostics", Path("l")});
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')),
              c.Message[0] ? "trajectories-run: --diagnostics '" + Path("l") + "': " + c.Message : "");
    struct stat s = {};
    ASSERT_EQ(lstat(Path("l").c_str(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));
    EXPECT_EQ(fs::read_symlink(Path("l")).string(), c.Target);
    if (c.TargetExists) {
        EXPECT_EQ(FileText(Path(c.Target)).rfind("pass,t,E,", 0), 0u);
    }
    std::set<std::string> expected = {"l"};
    if (c.TargetExists) expected.insert(c.Target);
    EXPECT_EQ(Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedOutput,
    testing::Values(LinkCase{"ToAFile", "e.csv", true, 0, ""},
                    LinkCase{"ToNoFile", "e.csv", false, 2, "a symbolic link that leads to no file"},
                    LinkCase{"IntoNoFolder", "nowhere/e.csv", false, 2, "a symbolic link that leads to no file"},
                    LinkCase{"ToItself", "l", false, 2, "a symbolic link that leads to no file"}),
    CaseName<LinkCase>);

}  // namespace
