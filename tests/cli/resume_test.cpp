// A run resumed from a checkpoint, as separate processes: its rows, pixels,
// read-out, analysis files, summary, pictures and film frames continue the
// earlier run's exactly, so that the two together are byte for byte the
// uninterrupted run's; and what cannot be resumed is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

// The built-in set-ups, each resumed; OneTableHoldsEveryPreset keeps the list whole.
const char* const kPresets[] = {"default",
                                "figure-eight",
                                "figure-eight-suvakov",
                                "lagrange-triangle",
                                "trojan",
                                "euler-collinear",
                                "pythagorean",
                                "kozai-lidov",
                                "circumbinary-stable",
                                "circumbinary-unstable",
                                "pseudo-newtonian-rosette",
                                "isco-outside",
                                "isco-inside",
                                "mercury"};

struct TResumeCase {
    std::string Name;
    Args Setup;  // the field source, which only the first run is given
    Args Run;    // options of every run
    std::int64_t Passes;
    std::vector<std::int64_t> ResumeAfter;
};

void PrintTo(const TResumeCase& c, std::ostream* os) { *os << c.Name; }

// What the runs write, and how they are compared: AnalysisFiles are the
// analysis files and the summary without pictures, at the case's own
// --every, for runs too long for a film.
enum class TOutputs { RowsAndFiles, Pixels, Readout, AnalysisFiles };

class TempDir {
public:
    TempDir()
    {
        char path[] = "/tmp/trajectories-resume-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~TempDir() { fs::remove_all(dir_); }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

Args OutputArgs(TOutputs outputs, const TempDir& dir)
{
    switch (outputs) {
    case TOutputs::RowsAndFiles:
        return {"--every",     "700",          "--diagnostics", dir / "d.csv",   "--pairs",
                dir / "p.csv", "--precession", dir / "pc.csv",  "--events",      dir / "e.jsonl",
                "--summary",   dir / "s.json", "--png",         dir / "a.png",   "--svg",
                dir / "a.svg", "--frames",     dir / "film",    "--frame-every", "2500"};
    case TOutputs::Pixels: return {"--pixels", "--view", "centre-of-mass", "--png", dir / "a.png"};
    case TOutputs::Readout: return {"--readout", "--every", "999"};
    case TOutputs::AnalysisFiles:
        return {"--diagnostics", dir / "d.csv", "--pairs",       dir / "p.csv", "--precession",
                dir / "pc.csv",  "--events",    dir / "e.jsonl", "--summary",   dir / "s.json"};
    }
    return {};
}

const char* const kAnalysisFiles[] = {"d.csv", "p.csv", "pc.csv", "e.jsonl"};
const char* const kPictures[] = {"a.png", "a.svg"};

// The bytes of standard output that the checkpoint counts as written.
std::size_t StandardOutputAt(const std::string& checkpoint)
{
    std::smatch m;
    const std::string text = FileText(checkpoint);
    static const std::regex line("\nrunner\\.outputs\\.standard_output ([0-9]+)\n");
    return std::regex_search(text, m, line) ? static_cast<std::size_t>(ReadWhole(m[1])) : std::string::npos;
}

std::string WithoutWallTime(const std::string& summary)
{
    return std::regex_replace(summary, std::regex("\"wall_seconds\":[0-9.]+"), "");
}

// Every file of the one folder as in the other.
void ExpectSameFiles(const TempDir& full, const TempDir& part, TOutputs outputs, const std::string& where)
{
    if (outputs == TOutputs::Readout) return;
    std::vector<std::string> names(std::begin(kAnalysisFiles), std::end(kAnalysisFiles));
    if (outputs == TOutputs::RowsAndFiles) names.insert(names.end(), std::begin(kPictures), std::end(kPictures));
    if (outputs == TOutputs::Pixels) names = {"a.png"};
    for (const std::string& name : names) EXPECT_EQ(FileText(full / name), FileText(part / name)) << where << name;
    if (outputs == TOutputs::Pixels) return;
    EXPECT_EQ(WithoutWallTime(FileText(full / "s.json")), WithoutWallTime(FileText(part / "s.json"))) << where;
    if (outputs != TOutputs::RowsAndFiles) return;
    std::vector<std::string> frames;
    for (const auto& entry : fs::directory_iterator(full.Path() / "film")) frames.push_back(entry.path().filename());
    EXPECT_FALSE(frames.empty());
    for (const std::string& frame : frames)
        EXPECT_EQ(FileText(full / ("film/" + frame)), FileText(part / ("film/" + frame))) << where << frame;
    // Nothing of the runs is left behind: no temporary beside its file.
    for (const auto& entry : fs::directory_iterator(part.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".csv."), std::string::npos) << where << entry.path();
}

class ResumedRun : public testing::TestWithParam<std::tuple<TResumeCase, TOutputs>> {};

TEST_P(ResumedRun, ContinuesTheEarlierOutputsByteForByte)
{
    const auto& [c, outputs] = GetParam();
    TempDir full;
    const Args passes = {"--passes", std::to_string(c.Passes)};
    const TProcessResult whole = RunCli(With(With(With(c.Setup, c.Run), passes), OutputArgs(outputs, full)));
    ASSERT_TRUE(whole.Status == 0 || whole.Status == 1 || whole.Status == 3) << whole.Err;
    for (const std::int64_t after : c.ResumeAfter) {
        const std::string where = "resumed after pass " + std::to_string(after) + ": ";
        TempDir part;
        const Args out = OutputArgs(outputs, part);
        const Args checkpoint = {"--checkpoint", part / "cp"};
        const TProcessResult first =
            RunCli(With(With(With(With(c.Setup, c.Run), {"--passes", std::to_string(after)}), out), checkpoint));
        ASSERT_EQ(first.Status, 0) << where << first.Err;
        const std::size_t kept = StandardOutputAt(part / "cp");
        ASSERT_LE(kept, first.Out.size()) << where;
        const TProcessResult second = RunCli(With(With(With(c.Run, passes), out), {"--resume", part / "cp"}));
        EXPECT_EQ(second.Status, whole.Status) << where << second.Err;
        EXPECT_EQ(second.Err, whole.Err) << where;
        EXPECT_EQ(first.Out.substr(0, kept) + second.Out, whole.Out) << where;
        ExpectSameFiles(full, part, outputs, where);
    }
}

std::vector<TResumeCase> Cases()
{
    std::vector<TResumeCase> cases;
    for (const char* preset : kPresets) {
        std::string name = preset;
        std::replace(name.begin(), name.end(), '-', '_');
        cases.push_back({name, {"--preset", preset}, {}, 20000, {1, 8641, 19997}});
    }
    // Drift against frozen references from pass 7000 on: resumed at the
    // pause itself, right after it and well after it.
    cases.push_back({"held_after_a_pause", {}, {"--hold-after", "7000"}, 20000, {3000, 7000, 7001, 15000}});
    // Body 2 flies off until its pixel cannot be formed: "Invalid floating
    // point operation" in pass 3317, the same after every resume.
    cases.push_back(
        {"failing_in_pass_3317", {"--count", "2", "--vx2", "1000", "--step", "0.003"}, {}, 5000, {1, 2000, 3316}});
    return cases;
}

// Runs in which the state of the analysis decides what comes after the
// resumed pass, each resumed before and after the moment that sets it.
std::vector<TResumeCase> AnalysisCases()
{
    return {
        // The planet leaves the binary at pass 2458414: one escape, from
        // the others' centre of mass, found after a resume before it and
        // not found again after one after it, while the planet recedes.
        {"escape_from_the_others",
         {"--preset", "circumbinary-unstable"},
         {"--every", "100000", "--escape-radius", "10"},
         2470000,
         {1500000, 2458414, 2460000}},
        // Plunge at pass 256804, stall at pass 535158, which ends the run:
        // resumed before the plunge, between them and right before the
        // stall.
        {"plunge_then_stall_stops",
         {"--preset", "isco-inside"},
         {"--every", "50000", "--stop-on", "stall"},
         600000,
         {100000, 300000, 535157}},
        // Resumed after the stall, which is not reported again while t
        // stands still.
        {"stalled", {"--preset", "isco-inside"}, {"--every", "50000"}, 560000, {535158, 540000}},
        // Three radial periods; the error columns from the run at twice the
        // step parameter and the Newtonian twin, both made again from pass
        // 0 by the resumed run.
        {"meter_error_two_bodies",
         {"--preset", "mercury", "--step", "1"},
         {"--every", "50000", "--meter-error"},
         300000,
         {1, 150000, 299999}},
        // Three bodies: the doubled step alone.
        {"meter_error_three_bodies",
         {"--preset", "kozai-lidov"},
         {"--every", "50000", "--meter-error"},
         300000,
         {170000}},
        // A parabolic pair: E0 = -2.2e-19, the rounding of 0, so that dE is
        // measured against a tenth of the size of the energy's terms.
        {"parabolic_pair",
         {"--count", "2", "--m1", "1", "--x1", "0", "--vy1", "0", "--m2", "1", "--x2", "1", "--vx2", "0", "--vy2",
          "2.0000000197033418546"},
         {"--every", "1000"},
         20000,
         {5000}},
        // Rows only after the set-up and at the end: the summary's largest
        // errors are those of every pass, before the resume as after it.
        {"largest_errors_between_rows", {"--preset", "pythagorean"}, {"--every", "1000000"}, 200000, {70000, 150001}},
    };
}

std::string ResumeCaseName(const testing::TestParamInfo<std::tuple<TResumeCase, TOutputs>>& info)
{
    const char* outputs[] = {"rows_and_files", "pixels", "readout", "analysis_files"};
    return std::get<0>(info.param).Name + "_" + outputs[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Table, ResumedRun,
                         testing::Combine(testing::ValuesIn(Cases()),
                                          testing::Values(TOutputs::RowsAndFiles, TOutputs::Pixels, TOutputs::Readout)),
                         ResumeCaseName);

INSTANTIATE_TEST_SUITE_P(Analysis, ResumedRun,
                         testing::Combine(testing::ValuesIn(AnalysisCases()), testing::Values(TOutputs::AnalysisFiles)),
                         ResumeCaseName);

TEST(ResumedRun, OneTableHoldsEveryPreset)
{
    const TProcessResult list = RunCli({"--list-presets"});
    std::vector<std::string> listed;
    for (const std::string& line : Lines(list.Out)) listed.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(listed, std::vector<std::string>(std::begin(kPresets), std::end(kPresets)));
}

// An archive's snapshot after the set-up (pass 0) and its later ones: a run
// taken back to any pass ends exactly as a run of that many passes.
TEST(ResumedRun, AnArchiveGoesBackToAnyPass)
{
    TempDir dir;
    const TProcessResult archived =
        RunCli({"--passes", "12000", "--every", "500", "--archive", dir / "ar", "--archive-every", "3000"});
    ASSERT_EQ(archived.Status, 0) << archived.Err;
    for (const std::int64_t pass : {1, 2999, 3000, 3001, 11999, 12000}) {
        const TProcessResult direct = RunCli({"--passes", std::to_string(pass), "--every", "500"});
        const TProcessResult back =
            RunCli({"--every", "500", "--resume", dir / "ar", "--at-pass", std::to_string(pass)});
        ASSERT_EQ(back.Status, 0) << back.Err;
        // Both end with the rows of that pass; at a snapshot's own pass they
        // came before it, and the resumed run has nothing to add.
        const std::vector<std::string> rows = Lines(back.Out);
        if (pass % 3000 == 0) EXPECT_TRUE(rows.empty()) << pass;
        else ASSERT_FALSE(rows.empty()) << pass;
        if (!rows.empty()) EXPECT_EQ(rows.back(), Lines(direct.Out).back()) << pass;
    }
}

// --stop-at-time ends exactly at its time, through a shortened last step,
// and a run resumed at that time from an archive ends there as well;
// --until ends at the first pass beyond.
TEST(ResumedRun, StopAtTimeEndsExactlyAndUntilBeyond)
{
    TempDir dir;
    const Args rows = {"--passes", "2000000", "--every", "2000000"};
    const TProcessResult exact =
        RunCli(With(rows, {"--stop-at-time", "1.5", "--archive", dir / "ar", "--archive-every", "100000"}));
    const TProcessResult beyond = RunCli(With(rows, {"--until", "1.5"}));
    ASSERT_EQ(exact.Status, 0) << exact.Err;
    const std::vector<std::string> last = SplitAt(Lines(exact.Out).back(), ',');
    const std::vector<std::string> until = SplitAt(Lines(beyond.Out).back(), ',');
    EXPECT_EQ(last[1], "1.5");
    EXPECT_EQ(last[0], until[0]);  // the same pass: the shortened one
    EXPECT_GT(ReadNumber(until[1]), 1.5);
    EXPECT_LT(ReadNumber(until[1]) - 1.5, ReadNumber(until[2]));  // by less than its step
    // Every pass before the last is the run's own.
    const TProcessResult before = RunCli({"--passes", std::to_string(ReadWhole(last[0]) - 1), "--every", "2000000"});
    const TProcessResult plain =
        RunCli({"--passes", std::to_string(ReadWhole(last[0]) - 1), "--every", "2000000", "--stop-at-time", "1.5"});
    EXPECT_EQ(before.Out, plain.Out);
    for (const char* at : {"1.5", "1.2"}) {
        const TProcessResult resumed = RunCli({"--every", "2000000", "--resume", dir / "ar", "--at-time", at});
        const TProcessResult direct = RunCli(With(rows, {"--stop-at-time", at}));
        ASSERT_EQ(resumed.Status, 0) << resumed.Err;
        EXPECT_EQ(Lines(resumed.Out).back(), Lines(direct.Out).back()) << at;
    }
}

struct TRefusal {
    const char* Name;
    Args Resume;  // beside --resume CHECKPOINT; the checkpoint's run had --every 100 --diagnostics D
    const char* Message;
};

void PrintTo(const TRefusal& c, std::ostream* os) { *os << c.Name; }

class RefusedResume : public testing::TestWithParam<TRefusal> {};

TEST_P(RefusedResume, IsStatusTwoWithTheReason)
{
    TempDir dir;
    const Args run = {"--every", "100", "--diagnostics", dir / "d.csv"};
    ASSERT_EQ(RunCli(With(run, {"--passes", "1000", "--checkpoint", dir / "cp"})).Status, 0);
    Args resume = {"--passes", "2000", "--resume", dir / "cp"};
    for (const std::string& a : GetParam().Resume) resume.push_back(a == "D" ? dir / "d.csv" : a);
    const TProcessResult r = RunCli(resume);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(GetParam().Message), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedResume,
    testing::Values(TRefusal{"other_every",
                             {"--every", "10", "--diagnostics", "D"},
                             "--every: the checkpoint's run has 100, this one 10"},
                    TRefusal{"output_left_out", {"--every", "100"}, "--diagnostics: the checkpoint's run has \""},
                    TRefusal{"newtonian", {"--every", "100", "--diagnostics", "D", "--newtonian"}, "--newtonian"},
                    TRefusal{"other_size",
                             {"--every", "100", "--diagnostics", "D", "--size", "800x600"},
                             "--size: the checkpoint's run has 1020x694"},
                    TRefusal{"other_separator",
                             {"--every", "100", "--diagnostics", "D", "--decimal-separator", ","},
                             "--decimal-separator: the checkpoint's run has '.', this one ','"},
                    TRefusal{"fewer_passes",
                             {"--every", "100", "--diagnostics", "D", "--passes", "500"},
                             "the run stands at pass 1000 already"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST(RefusedResume, FieldOptionsAndSetUpsAreTheState)
{
    for (const Args& given : {Args{"--x1", "0.3"}, Args{"--preset", "default"}, Args{"--count", "3"}}) {
        const TProcessResult r = RunCli(With(given, {"--resume", "cp"}));
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("--resume takes the field texts from the run's state"), std::string::npos) << r.Err;
    }
}

// An output whose earlier bytes are gone or changed cannot be continued;
// --restart-outputs starts it afresh from the resumed pass.
TEST(RefusedResume, AnOutputWithoutItsEarlierBytes)
{
    TempDir dir;
    const Args run = {"--every", "100", "--diagnostics", dir / "d.csv"};
    ASSERT_EQ(RunCli(With(run, {"--passes", "1000", "--checkpoint", dir / "cp"})).Status, 0);
    const std::string kept = FileText(dir / "d.csv");
    fs::remove(dir / "d.csv");
    const TProcessResult missing = RunCli(With(run, {"--passes", "2000", "--resume", dir / "cp"}));
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("bytes it held at the checkpoint are neither in"), std::string::npos) << missing.Err;
    const TProcessResult restarted =
        RunCli(With(run, {"--passes", "2000", "--resume", dir / "cp", "--restart-outputs"}));
    ASSERT_EQ(restarted.Status, 0) << restarted.Err;
    const std::vector<std::string> rows = Lines(FileText(dir / "d.csv"));
    ASSERT_EQ(rows.size(), 11u);  // the header, passes 1100 to 2000
    EXPECT_EQ(rows[0], Lines(kept)[0]);
    EXPECT_EQ(rows[1].substr(0, 5), "1100,");
}

std::string Fixture(const std::string& name) { return std::string(TRAJECTORIES_ARCHIVE_FIXTURES) + "/" + name; }

// The header of an analysis file and its records of passes after `pass`
// (CSV rows by their first column, JSON lines by "pass"): what a run
// resumed at that pass with --restart-outputs writes.
std::string RecordsAfterPass(const std::string& text, std::int64_t pass)
{
    std::string kept;
    static const std::regex jsonPass("\"pass\":([0-9]+)");
    for (const std::string& line : Lines(text)) {
        std::smatch m;
        const bool json = std::regex_search(line, m, jsonPass);
        const bool header = !json && (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])));
        if (header || (json ? ReadWhole(m[1]) : ReadWhole(SplitAt(line, ',')[0])) > pass) kept += line + "\n";
    }
    return kept;
}

// The header of a precession file and its rows of periods that ended after
// the checkpoint's time.
std::vector<std::string> PrecessionAfter(const std::string& text, const std::string& checkpoint)
{
    std::smatch m;
    const std::string state = FileText(checkpoint);
    static const std::regex simTime("\nrun\\.SimTime [0-9a-f]{4}:[0-9a-f]{16} ([^\n]+)\n");
    if (!std::regex_search(state, m, simTime)) return {};
    const long double t = ReadNumber(m[1]);
    std::vector<std::string> rows;
    for (const std::string& row : Lines(text))
        if (rows.empty() || ReadNumber(SplitAt(row, ',')[3]) > t) rows.push_back(row);
    return rows;
}

// The checkpoint of this version kept in the suite: the planet of the
// unstable circumbinary set-up has escaped at pass 2458414, the snapshot
// stands at pass 2460000 with every analysis output on. Resumed with its
// outputs afresh it goes on as the uninterrupted run: no second escape, the
// summary's counts and largest errors of every pass.
TEST(ResumedFixture, OfThisVersionGoesOnAsTheUninterruptedRun)
{
    TempDir full, part;
    auto outputs = [](const TempDir& dir) {
        return Args{"--passes", "2470000",       "--every",      "100000",       "--escape-radius", "10",
                    "--events", dir / "e.jsonl", "--summary",    dir / "s.json", "--diagnostics",   dir / "d.csv",
                    "--pairs",  dir / "p.csv",   "--precession", dir / "pc.csv"};
    };
    const std::string checkpoint = Fixture("circumbinary-escaped-pass-2460000.checkpoint");
    const TProcessResult whole = RunCli(With({"--preset", "circumbinary-unstable"}, outputs(full)));
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const TProcessResult resumed = RunCli(With(outputs(part), {"--resume", checkpoint, "--restart-outputs"}));
    ASSERT_EQ(resumed.Status, 0) << resumed.Err;
    EXPECT_EQ(whole.Out.substr(StandardOutputAt(checkpoint)), resumed.Out);
    for (const char* name : {"d.csv", "p.csv", "e.jsonl"})
        EXPECT_EQ(RecordsAfterPass(FileText(full / name), 2460000), FileText(part / name)) << name;
    EXPECT_EQ(PrecessionAfter(FileText(full / "pc.csv"), checkpoint), Lines(FileText(part / "pc.csv")));
    EXPECT_GT(Lines(FileText(part / "pc.csv")).size(), 1u);
    EXPECT_NE(FileText(full / "e.jsonl").find("\"type\":\"escape\""), std::string::npos);
    EXPECT_EQ(WithoutWallTime(FileText(full / "s.json")), WithoutWallTime(FileText(part / "s.json")));
}

// Checkpoints of format 1, written before the escape rule, the stall and the
// two-step meter error: what they hold as this version has it is resumed
// exactly, what they do not is refused with its reason.
TEST(ResumedFixture, OfFormatOneResumesWhatItHoldsExactly)
{
    // The rosette at pass 200000 with --precession, --pairs and
    // --meter-error: one radial period done.
    TempDir full, part;
    auto outputs = [](const TempDir& dir) {
        return Args{"--passes",     "400000",  "--every",     "50000",        "--precession",
                    dir / "pc.csv", "--pairs", dir / "p.csv", "--meter-error"};
    };
    const std::string checkpoint = Fixture("rosette-pass-200000.format1.checkpoint");
    const TProcessResult whole = RunCli(With({"--preset", "pseudo-newtonian-rosette"}, outputs(full)));
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    // Refused before any output is opened: the output names of the
    // checkpoint's run, as it gave them.
    const TProcessResult refused = RunCli({"--passes", "400000", "--every", "50000", "--precession", "pc.csv",
                                           "--pairs", "p.csv", "--meter-error", "--resume", checkpoint});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("it was written before the meter's error came from a run at twice the step parameter "
                               "(format 1): the precession rows of --meter-error cannot go on from it"),
              std::string::npos)
        << refused.Err;
    const TProcessResult resumed =
        RunCli(With(outputs(part), {"--resume", checkpoint, "--restart-outputs", "--checkpoint", part / "again"}));
    ASSERT_EQ(resumed.Status, 0) << resumed.Err;
    EXPECT_EQ(whole.Out.substr(StandardOutputAt(checkpoint)), resumed.Out);
    EXPECT_EQ(RecordsAfterPass(FileText(full / "p.csv"), 200000), FileText(part / "p.csv"));
    // Its own checkpoint, of format 2, still lacks the energy's scale.
    const TProcessResult diagnostics =
        RunCli(With(outputs(part), {"--passes", "500000", "--resume", part / "again", "--restart-outputs",
                                    "--diagnostics", part / "d.csv"}));
    EXPECT_EQ(diagnostics.Status, 2);
    EXPECT_NE(diagnostics.Err.find("the run was resumed from a file of format 1, which has no scale of the energy's "
                                   "terms: --diagnostics cannot be resumed exactly"),
              std::string::npos)
        << diagnostics.Err;
    // The precession rows of periods 2 and on, with the error columns of
    // companions made again from pass 0.
    const std::vector<std::string> rows = PrecessionAfter(FileText(full / "pc.csv"), checkpoint);
    EXPECT_EQ(rows, Lines(FileText(part / "pc.csv")));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(SplitAt(rows[1], ',')[2], "2");
    EXPECT_NE(SplitAt(rows[1], ',')[10], "—");
}

TEST(ResumedFixture, OfFormatOneRefusesWhatItDoesNotHold)
{
    TempDir dir;
    const struct {
        const char* Fixture;
        Args Resume;
        const char* Message;
    } cases[] = {
        {"lagrange-events-pass-3000.format1.checkpoint",
         {"--every", "1000", "--events", "e.jsonl", "--summary", "s.json"},
         "it was written before the escape rule changed (format 1): events (--events, --summary, --stop-on) cannot "
         "be resumed exactly"},
        {"default-diagnostics-pass-3000.format1.checkpoint",
         {"--every", "1000", "--diagnostics", dir / "d.csv", "--restart-outputs"},
         "it was written before dE was measured against the size of the energy's terms (format 1): --diagnostics "
         "cannot be resumed exactly"},
        // An archive of format 1 is read but not appended to.
        {"default-to-5000.archive",
         {"--hold-after", "3000", "--every", "1000", "--archive", dir / "ar", "--archive-every", "1000"},
         "an archive of format 1, to which snapshots of format 2 cannot be appended"},
    };
    std::ofstream(dir / "ar", std::ios::binary) << FileText(Fixture("default-to-5000.archive"));
    for (const auto& c : cases) {
        const std::string resumed =
            std::string(c.Fixture) == "default-to-5000.archive" ? dir / "ar" : Fixture(c.Fixture);
        const TProcessResult r = RunCli(With(With({"--passes", "6000"}, c.Resume), {"--resume", resumed}));
        EXPECT_EQ(r.Status, 2) << c.Fixture;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty()) << c.Fixture;
    }
    EXPECT_EQ(FileText(dir / "ar"), FileText(Fixture("default-to-5000.archive")));
}

// --restart-outputs starts the analysis files afresh, but the summary's
// largest errors of the passes before the checkpoint are kept only when the
// summary was asked for.
TEST(RefusedResume, ASummaryAddedAfterTheCheckpoint)
{
    TempDir dir;
    const Args run = {"--every", "100", "--events", dir / "e.jsonl"};
    ASSERT_EQ(RunCli(With(run, {"--passes", "1000", "--checkpoint", dir / "cp"})).Status, 0);
    const TProcessResult r = RunCli(
        With(run, {"--passes", "2000", "--resume", dir / "cp", "--restart-outputs", "--summary", dir / "s.json"}));
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("--summary: the checkpoint's run has none, and so no largest errors of the passes before it"),
              std::string::npos)
        << r.Err;
    EXPECT_FALSE(fs::exists(dir / "s.json"));
}

// A state file that cannot be read is refused with its reason, and one that
// cannot be written ends the run with status 4.
TEST(RefusedResume, StateFilesThatCannotBeReadOrWritten)
{
    TempDir dir;
    const TProcessResult missing = RunCli({"--resume", dir / "none"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("No such file or directory"), std::string::npos) << missing.Err;
    const TProcessResult full = RunCli({"--passes", "100", "--checkpoint", "/dev/full"});
    EXPECT_EQ(full.Status, 4);
    EXPECT_NE(full.Err.find("cannot write '/dev/full': cannot write: No space left on device"), std::string::npos)
        << full.Err;
}

}  // namespace
