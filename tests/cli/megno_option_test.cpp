// trajectories-run --megno as a process: the state rows and every other
// output as without it, the indicator's columns and summary entries the
// values of the engine's own run with the indicator (RunWithMegno, a
// scripted front end in this process) to the last bit, and no run state
// that would restart it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "read_number.h"
#include "run_process.h"
#include "setups/json.h"
#include "tests/cli/cli_support.h"
#include "tests/run/megno_support.h"

namespace {

using Args = std::vector<std::string>;

std::string TempFile(const std::string& name) { return testing::TempDir() + "trajectories_megno_" + name; }

TProcessResult Runner(const Args& setup, Args more)
{
    Args args = {"--quiet"};
    args.insert(args.end(), setup.begin(), setup.end());
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(TRAJECTORIES_RUN, args);
}

// "—" where the CSV has no value, else the number read back exactly.
Extended CsvValue(const std::string& cell) { return cell == "—" ? Absent : ReadNumber(cell); }
Extended JsonValue(const TJsonValue* v)
{
    if (!v || v->Kind == TJsonValue::TKind::Null) return Absent;
    return ReadNumber(v->Text);
}

std::vector<Extended> Triple(const TMegnoValues& v) { return {v.Megno, v.MeanMegno, v.Lcn}; }

// Two bodies flying apart: the escape ends the indicator at once.
const TSetupTexts kEscape = Custom("escape", {{"--count", "2"},
                                              {"--x1", "-49.5"},
                                              {"--x2", "49.5"},
                                              {"--vx1", "-0.5"},
                                              {"--vx2", "0.5"},
                                              {"--vy1", "0.01"},
                                              {"--vy2", "-0.01"},
                                              {"--m1", "1"},
                                              {"--m2", "1"}});
// Body 1 drifts beyond the mappable range: the run ends with a fault after
// pass 6.
const TSetupTexts kFault = Custom("fault", {{"--count", "2"},
                                            {"--x1", "4.611e16"},
                                            {"--y1", "0"},
                                            {"--vx1", "1"},
                                            {"--vy1", "0.5"},
                                            {"--x2", "0"},
                                            {"--vy2", "0"}});

struct TCase {
    TSetupTexts Setup;
    std::int64_t Passes, Every;
    const char* Ending = nullptr;  // what ends the indicator before the run ends, if anything
};

const TCase kCases[] = {
    {Preset("lagrange-triangle"), 3000, 250},
    {Preset("pythagorean"), 2000, 300},
    {WithNewtonianSwitch(Preset("pseudo-newtonian-rosette")), 2000, 500},
    {Preset("isco-inside"), 20000, 5000, "capture"},
    {kEscape, 500, 100, "escape"},
    {kFault, 100, 4},
    {Custom("four bodies", {{"--count", "4"}, {"--m4", "0.001"}, {"--x4", "3"}, {"--vy4", "0.5"}}), 1500, 500},
};

Args RunArgs(const TCase& c)
{
    Args args = c.Setup.RunnerArguments;
    if (c.Setup.Newtonian) args.push_back("--newtonian");
    args.insert(args.end(), {"--passes", std::to_string(c.Passes), "--every", std::to_string(c.Every)});
    return args;
}

// The indicator only watches: the state rows, standard error, the status
// and every column of the diagnostics but its own are those of the same
// run without it.
TEST(MegnoOption, LeavesTheRunAndItsOtherOutputsAsTheyAre)
{
    for (const TCase& c : kCases) {
        const std::string with = TempFile(c.Setup.Name + "_with.csv"), without = TempFile(c.Setup.Name + ".csv");
        const TProcessResult plain = Runner(RunArgs(c), {"--diagnostics", without});
        const TProcessResult megno = Runner(RunArgs(c), {"--diagnostics", with, "--megno"});
        ASSERT_NE(plain.Out.find('\n'), plain.Out.rfind('\n')) << c.Setup.Name << ": no state rows";
        EXPECT_EQ(megno.Out, plain.Out) << c.Setup.Name;
        EXPECT_EQ(megno.Err, plain.Err) << c.Setup.Name;
        EXPECT_EQ(megno.Status, plain.Status) << c.Setup.Name;
        const auto plainRows = CsvRows(FileText(without)), megnoRows = CsvRows(FileText(with));
        ASSERT_EQ(megnoRows.size(), plainRows.size()) << c.Setup.Name;
        for (std::size_t r = 0; r < plainRows.size(); ++r) {
            auto others = megnoRows[r];
            for (const char* own : {"megno", "mean_megno", "lcn"}) EXPECT_EQ(others.erase(own), 1u) << own;
            EXPECT_EQ(others, plainRows[r]) << c.Setup.Name << " row " << r;
        }
    }
}

// Each diagnostics row holds the indicator at its pass, and the summary
// its last values and what ended it, the engine's to the last bit.
TEST(MegnoOption, ColumnsAndSummaryAreTheIndicatorOfTheRun)
{
    for (const TCase& c : kCases) {
        const TMegnoRun expected = Followed(c.Setup, c.Passes, c.Every);
        const std::string diagnostics = TempFile(c.Setup.Name + "_d.csv");
        const TProcessResult r = Runner(RunArgs(c), {"--diagnostics", diagnostics, "--summary", "-", "--megno"});
        ASSERT_EQ(r.Status, expected.Message.empty() ? 0 : 1) << c.Setup.Name << "\n" << r.Err;

        // The driver keeps pass 0, every k-th pass and the last, as the
        // diagnostics do; past the indicator's ending its values stay.
        const auto rows = CsvRows(FileText(diagnostics));
        ASSERT_FALSE(rows.empty()) << c.Setup.Name;
        for (const auto& row : rows) {
            const std::int64_t pass = ReadWhole(row.at("pass"));
            const TMegnoRow at = pass >= expected.Rows.back().Pass ? expected.Rows.back() : RowAt(expected, pass);
            const std::vector<Extended> got = {CsvValue(row.at("megno")), CsvValue(row.at("mean_megno")),
                                               CsvValue(row.at("lcn"))};
            if (pass == 0) {
                EXPECT_EQ(row.at("megno") + row.at("mean_megno") + row.at("lcn"), "———") << c.Setup.Name;
                continue;
            }
            EXPECT_TRUE(SameBits(got, Triple(at.Values))) << c.Setup.Name << " pass " << pass;
        }

        const TJsonValue summary = ParseJson(r.Out);
        const std::vector<Extended> last = {JsonValue(summary.Find("megno")), JsonValue(summary.Find("mean_megno")),
                                            JsonValue(summary.Find("lcn"))};
        EXPECT_TRUE(SameBits(last, Triple(expected.Rows.back().Values))) << c.Setup.Name;
        for (Extended v : last) EXPECT_TRUE(IsFormed(v)) << c.Setup.Name << ": a value is missing";
        const TJsonValue* ended = summary.Find("megno_ended");
        ASSERT_NE(ended, nullptr) << c.Setup.Name;
        ASSERT_EQ(expected.Ending.has_value(), c.Ending != nullptr) << c.Setup.Name;
        if (!expected.Ending) {
            EXPECT_EQ(ended->Kind, TJsonValue::TKind::Null) << c.Setup.Name;
            continue;
        }
        ASSERT_EQ(ended->Kind, TJsonValue::TKind::Object) << c.Setup.Name;
        EXPECT_EQ(ended->Find("by")->Text, c.Ending) << c.Setup.Name;
        EXPECT_EQ(ReadWhole(ended->Find("pass")->Text), expected.Ending->Pass) << c.Setup.Name;
        ASSERT_TRUE(expected.Ending->Event) << c.Setup.Name;
        EXPECT_EQ(ended->Find("event")->Find("type")->Text, c.Ending) << c.Setup.Name;
    }
}

// A run's state keeps no indicator: a run with --megno is neither kept nor
// resumed, and says why.
TEST(MegnoOption, IsRefusedWithARunStateThatWouldRestartIt)
{
    const Args withState[] = {{"--checkpoint", TempFile("c.state")},
                              {"--archive", TempFile("a.archive"), "--archive-every", "5"},
                              {"--resume", TempFile("r.state")}};
    for (const Args& state : withState) {
        Args args = {"--passes", "10", "--megno"};
        args.insert(args.end(), state.begin(), state.end());
        const TProcessResult r = Runner({}, args);
        EXPECT_EQ(r.Status, 2) << state[0];
        EXPECT_EQ(r.Err.rfind("trajectories-run: cannot resume --megno: a run's state does not keep the chaos "
                              "indicators",
                              0),
                  0u)
            << r.Err;
        EXPECT_EQ(r.Out, "") << state[0];
    }
}

}  // namespace
