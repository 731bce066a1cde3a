// The runner's analysis options, driven through the trajectories-run
// executable: what they write, how a stop event ends a run, and that they
// leave the run itself as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "cli_support.h"
#include "read_number.h"
#include "run/state_rows.h"
#include "run_process.h"
#include "setups/json.h"

namespace {

using Args = std::vector<std::string>;

const std::string kStateHeader = CsvHeader(StateColumns());

TProcessResult RunCli(Args args)
{
    args.insert(args.begin(), {"--quiet", "--decimal-separator", "."});
    return RunProgram(TRAJECTORIES_RUN, args);
}

Args With(Args args, const Args& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string TempFile(const std::string& name) { return testing::TempDir() + "trajectories_" + name; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Masses 1e7 and 1; the light body at x2 with velocity (0, vy2).
Args HeavyPair(const std::string& x2, const std::string& vy2)
{
    return {"--count", "2", "--m1", "1e7", "--x1", "0", "--vy1", "0", "--m2", "1", "--x2", x2, "--vy2", vy2};
}
const Args kRosette = HeavyPair("1", "4180.95918967182");  // periapsis 1, apoapsis 1.6
const Args kFallingIn = HeavyPair("0.60095", "5462");      // no barrier at 3.05 rs

TEST(DiagnosticsOption, EnergyErrorAgreesWithTheStateRows)
{
    // The default three bodies; E recomputed here from the 21-digit state
    // rows, E0 from the inputs moved into the centre-of-mass frame.
    const std::string file = TempFile("diagnostics.csv");
    const TProcessResult r = RunCli({"--passes", "20000", "--every", "2500", "--diagnostics", file});
    ASSERT_EQ(r.Status, 0) << r.Err;

    const long double c2 = 101505625, m[4] = {0, 1, 1, 0.000005L};
    struct Body {
        long double x, y, z, vx, vy, vz;
    };
    auto energy = [&](const Body(&b)[4]) {
        long double e = 0;
        for (int i = 1; i <= 3; ++i) {
            e += m[i] * (b[i].vx * b[i].vx + b[i].vy * b[i].vy + b[i].vz * b[i].vz) / 2;
            for (int j = i + 1; j <= 3; ++j) {
                const long double dx = b[j].x - b[i].x, dy = b[j].y - b[i].y, dz = b[j].z - b[i].z;
                e -= m[i] * m[j] / (std::sqrt(dx * dx + dy * dy + dz * dz) - 2 * std::max(m[i], m[j]) / c2);
            }
        }
        return e;
    };
    Body start[4] = {{}, {0.2L, 0, 0, 0, -0.5L, 0}, {-0.2L, 0, 0, 0, 0.5L, 0}, {2, 0, 0, 0, 1, 0}};
    const long double comVy = (m[1] * start[1].vy + m[2] * start[2].vy + m[3] * start[3].vy) / (m[1] + m[2] + m[3]);
    for (int k = 1; k <= 3; ++k) start[k].vy -= comVy;
    const long double e0 = energy(start);

    std::map<long long, Body[4]> states;
    for (const auto& row : CsvRows(r.Out)) {
        Body& b = states[ReadWhole(row.at("pass"))][ReadWhole(row.at("body"))];
        b = {ReadNumber(row.at("x")),  ReadNumber(row.at("y")),  ReadNumber(row.at("z")),
             ReadNumber(row.at("vx")), ReadNumber(row.at("vy")), ReadNumber(row.at("vz"))};
    }
    const auto diagnostics = CsvRows(ReadFile(file));
    ASSERT_EQ(diagnostics.size(), states.size() + 1);  // and pass 0
    EXPECT_EQ(diagnostics[0].at("pass"), "0");
    EXPECT_NEAR(static_cast<double>(ReadNumber(diagnostics[0].at("E"))), static_cast<double>(e0), 1e-15);
    for (std::size_t n = 1; n < diagnostics.size(); ++n) {
        const long long pass = ReadWhole(diagnostics[n].at("pass"));
        ASSERT_TRUE(states.count(pass)) << pass;
        const long double dE = (energy(states[pass]) - e0) / std::fabs(e0);
        EXPECT_NEAR(static_cast<double>(ReadNumber(diagnostics[n].at("dE"))), static_cast<double>(dE), 1e-15) << pass;
        EXPECT_GT(std::fabs(static_cast<double>(dE)), 1e-12);  // the check has something to see
    }
}

TEST(AnalysisOptions, LeaveTheRunAsItIsUnlessNewtonian)
{
    // Every output, message and status as without them, also for runs that
    // fail or hold quantities that cannot be formed.
    const Args all = {"--diagnostics",   TempFile("d.csv"),
                      "--pairs",         TempFile("p.csv"),
                      "--precession",    TempFile("q.csv"),
                      "--events",        TempFile("e.jsonl"),
                      "--summary",       TempFile("s.json"),
                      "--escape-radius", "1.5",
                      "--stop-on",       "plunge"};
    const Args runs[] = {{"--passes", "5000", "--every", "50"},
                         {"--passes", "300", "--count", "4"},
                         {"--passes", "300", "--count", "2", "--m2", "-0.5"},
                         {"--passes", "300", "--count", "2", "--x2", "1e2000", "--vy2", "0"},
                         With(kRosette, {"--passes", "90000", "--every", "1000"})};
    for (const Args& run : runs) {
        const TProcessResult plain = RunCli(run), analysed = RunCli(With(run, all));
        EXPECT_EQ(analysed.Out, plain.Out) << run[1];
        EXPECT_EQ(analysed.Err, plain.Err) << run[1];
        EXPECT_EQ(analysed.Status, plain.Status) << run[1];
    }
    EXPECT_NE(RunCli(With(runs[0], {"--newtonian"})).Out, RunCli(runs[0]).Out);
}

TEST(PrecessionOption, RosetteAdvanceAgreesWithTheQuadratureAndVanishesWithoutRs)
{
    struct Case {
        bool newtonian;
        double measured, tolerance;  // degrees per radial period
    };
    // Without rs what remains is the integrator's own error (second order
    // in the step).
    const Case cases[] = {{false, 97.84597, 0.01}, {true, 0, 1e-5}};
    for (const Case& c : cases) {
        Args args = With(kRosette, {"--passes", c.newtonian ? "330000" : "260000", "--precession", "-"});
        if (c.newtonian) args.push_back("--newtonian");
        const TProcessResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const auto rows = CsvRows(r.Out);
        ASSERT_EQ(rows.size(), 2u) << r.Out;
        for (const auto& row : rows) {
            EXPECT_EQ(row.at("i") + "-" + row.at("j"), "1-2");
            const double measured = static_cast<double>(ReadNumber(row.at("dpomega_deg")));
            const double predicted = static_cast<double>(ReadNumber(row.at("predicted_deg")));
            EXPECT_NEAR(measured, c.measured, c.tolerance) << c.newtonian;
            EXPECT_NEAR(measured, predicted, c.newtonian ? 1e-5 : 0.01) << c.newtonian;
            EXPECT_NEAR(static_cast<double>(ReadNumber(row.at("Tr"))),
                        static_cast<double>(ReadNumber(row.at("predicted_Tr"))), 1e-9);
            EXPECT_EQ(row.count("newtonian_deg"), 0u) << "without --meter-error";
            if (c.newtonian) {
                EXPECT_NEAR(predicted, 0, 1e-12);
                // Far-field and first order: c is infinite.
                EXPECT_EQ(row.at("farfield_deg") + " " + row.at("gr1pn_deg"), "0 0");
            }
        }
    }
}

TEST(StopOnOption, EndsTheRunAfterThePassOfTheEventWithStatusThree)
{
    struct Case {
        const char* types;
        const char* first;  // the event that stops the run
    };
    const Case cases[] = {{"plunge", "plunge"}, {"escape,isco", "isco"}};
    for (const Case& c : cases) {
        const std::string events = TempFile("stop.jsonl");
        const TProcessResult r = RunCli(
            With(kFallingIn, {"--passes", "3000000", "--every", "1000000", "--stop-on", c.types, "--events", events}));
        EXPECT_EQ(r.Status, 3) << c.types;
        const std::string log = ReadFile(events);
        const std::string tag = std::string("\"type\":\"") + c.first + "\"";
        const auto at = log.find(tag);
        ASSERT_NE(at, std::string::npos) << log;
        const std::string line = log.substr(log.rfind('\n', at) + 1);
        const std::string pass =
            line.substr(line.find("\"pass\":") + 7, line.find(",\"type\"") - line.find("\"pass\":") - 7);
        // Events of the same pass may follow it (a capture in the pass that
        // crosses 3 rs), none of a later pass.
        const std::string lastLine = log.substr(log.rfind('\n', log.size() - 2) + 1);
        EXPECT_NE(lastLine.find("\"pass\":" + pass + ","), std::string::npos) << "the stop event's pass is the last";
        EXPECT_EQ(r.Err.rfind(
                      "trajectories-run: stopped after pass " + pass + ": " + c.first + " of bodies 1 and 2 at t=", 0),
                  0u)
            << r.Err;
        const auto rows = CsvRows(r.Out);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().at("pass"), pass) << "the state rows end with the stopping pass";
    }
}

TEST(SummaryOption, SaysHowTheRunEnded)
{
    struct Case {
        const char* name;
        Args args;
        int status;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"normally",
         {"--passes", "300"},
         0,
         {"\"passes\":300,", "\"newtonian\":false", "\"count\":\"3\"", "\"decimal_separator\":\".\"",
          "\"ended\":{\"by\":\"normally\"}"}},
        {"newtonian", {"--passes", "300", "--newtonian"}, 0, {"\"newtonian\":true"}},
        {"error",
         {"--passes", "300", "--count", "4"},
         1,
         {"\"ended\":{\"by\":\"error\",\"message\":\"Invalid floating point operation\"}", "\"final_E\":null"}},
        {"stop event",
         With(kFallingIn, {"--passes", "3000000", "--stop-on", "plunge"}),
         3,
         {"\"ended\":{\"by\":\"stop_event\",\"event\":{", "\"type\":\"plunge\"", "\"plunge\":1,",
          "\"capture\":1,\"plunge\""}},
    };
    for (const Case& c : cases) {
        const TProcessResult r = RunCli(With(c.args, {"--every", "100000", "--summary", "-"}));
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_EQ(r.Out.rfind("{\"version\":\"", 0), 0u) << c.name << "\n" << r.Out;  // no state rows
        for (const std::string& part : c.parts)
            EXPECT_NE(r.Out.find(part), std::string::npos) << c.name << ": " << part;
    }
}

// A text from the command line may be any bytes, unlike the window's; the
// summary stays UTF-8, which JSON must be, so that a sweep can read it.
TEST(SummaryOption, IsUtf8WhateverTheTexts)
{
    const TProcessResult r = RunCli({"--passes", "300", "--x1", "0.2\xFF", "--summary", "-"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "'0.2\xFF' is not a valid floating point value.\n");
    TJsonValue summary;
    ASSERT_NO_THROW(summary = ParseJson(r.Out)) << r.Out;
    EXPECT_EQ(summary.Find("fields")->Find("x1")->Text, "0.2\uFFFD");
    EXPECT_EQ(summary.Find("ended")->Find("message")->Text, "'0.2\uFFFD' is not a valid floating point value");
}

TEST(AnalysisOptions, StandardOutputForOneOutputOnly)
{
    // --events - takes standard output from the state rows.
    const TProcessResult events = RunCli(With(kRosette, {"--passes", "90000", "--events", "-"}));
    EXPECT_EQ(events.Status, 0);
    EXPECT_EQ(events.Out.rfind("{\"t\":", 0), 0u) << events.Out;
    EXPECT_EQ(events.Out.find(kStateHeader), std::string::npos);

    struct Case {
        Args args;
        std::string message;
    };
    const Case bad[] = {
        {{"--events", "-", "--summary", "-"}, "only one output can go to standard output"},
        {{"--pixels", "--pairs", "-"}, "--pixels and --readout write to standard output already"},
        {{"--stop-on", "plunge,orbit"}, "--stop-on knows no event type 'orbit'"},
        {{"--escape-radius", "-1"}, "--escape-radius needs a positive number such as 2 or 0.25, not '-1'"},
        {{"--diagnostics"}, "--diagnostics needs a value"},
        {{"--meter-error", "--events", "-"}, "--meter-error needs --precession"},
    };
    for (const Case& c : bad) {
        const TProcessResult r = RunCli(With({"--passes", "3"}, c.args));
        EXPECT_EQ(r.Status, 2) << c.message;
        EXPECT_EQ(r.Err.rfind("trajectories-run: " + c.message, 0), 0u) << r.Err;
    }
    const TProcessResult endless = RunCli({"--precession", "-", "--meter-error"});
    EXPECT_EQ(endless.Status, 2);
    EXPECT_EQ(endless.Err.rfind("trajectories-run: --meter-error needs --passes", 0), 0u) << endless.Err;
    const TProcessResult unwritable = RunCli({"--passes", "3", "--pairs", "/nonexistent/dir/pairs.csv"});
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_EQ(unwritable.Out, "");
    EXPECT_EQ(unwritable.Err.substr(0, unwritable.Err.find('\n')),
              "trajectories-run: --pairs '/nonexistent/dir/pairs.csv': there is no folder '/nonexistent/dir'");
}

// The meter's own error: the two-step estimate, and the Newtonian twin only
// for two bodies where rs hardly changes the orbit. The exact advances are
// those of an independent quadrature (tests/physics/check_physics.py):
// Mercury 1.91330306868e-5 degrees per orbit, the rosette 97.8459731754.
TEST(MeterErrorOption, TheErrorColumnsHoldWhereTheySay)
{
    struct Case {
        std::vector<std::string> options;
        int i, j;
        double exact;        // the advance for this force; 0: not known here
        double measuredFar;  // at least this far from it: the error to take away
        bool twin;
    };
    const Case cases[] = {
        // At step parameter 1 the meter reads 14 % low; both estimates hold.
        {{"--preset", "mercury", "--step", "1", "--passes", "300000"}, 1, 2, 1.91330306868e-5, 2.5e-6, true},
        // rs changes the orbit itself: the twin is another orbit.
        {{"--preset", "pseudo-newtonian-rosette", "--passes", "200000"}, 1, 2, 97.8459731754, 4.9e-6, false},
        // A third body: no twin; the inner pair's own advance (-2.91 degrees)
        // is physics, its error a millionth of it.
        {{"--preset", "kozai-lidov", "--passes", "400000"}, 1, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--precession", "-", "--meter-error"});
        const TProcessResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const std::string header = r.Out.substr(0, r.Out.find('\n') + 1);
        EXPECT_EQ(header, CsvHeader(PrecessionColumns(), TOptionalColumns::Written));
        EXPECT_TRUE(header.ends_with(",error_deg,extrapolated_deg,newtonian_deg\n")) << header;
        int checked = 0;
        for (const auto& row : CsvRows(r.Out)) {
            if (row.at("i") != std::to_string(c.i) || row.at("j") != std::to_string(c.j)) continue;
            ++checked;
            const double measured = static_cast<double>(ReadNumber(row.at("dpomega_deg")));
            const double error = static_cast<double>(ReadNumber(row.at("error_deg")));
            const double extrapolated = static_cast<double>(ReadNumber(row.at("extrapolated_deg")));
            EXPECT_NEAR(extrapolated, measured - error, std::fabs(measured) * 1e-15) << args[1];
            EXPECT_EQ(row.at("newtonian_deg") != "—", c.twin) << args[1];
            if (c.exact == 0) {
                EXPECT_LT(std::fabs(error), std::fabs(measured) * 1e-5) << args[1];
                continue;
            }
            EXPECT_GT(std::fabs(measured - c.exact), c.measuredFar) << args[1];
            EXPECT_NEAR(extrapolated, c.exact, c.measuredFar / 1000) << args[1];
            if (c.twin)
                EXPECT_NEAR(measured - static_cast<double>(ReadNumber(row.at("newtonian_deg"))), c.exact,
                            c.measuredFar / 1000);
        }
        EXPECT_GE(checked, 1) << args[1];
    }
}

// The companion runs come first and may take minutes; Ctrl+C during them
// (or before them) ends the runner then, as a stop signal, with no row
// written.
TEST(MeterErrorOption, AStopSignalDuringTheCompanionRunsEndsTheRunner)
{
    TChildProcess child(TRAJECTORIES_RUN, {"--quiet", "--preset", "mercury", "--passes", "1000000000000",
                                           "--precession", "-", "--meter-error"});
    ASSERT_TRUE(child.WaitUntilCatching(SIGINT));
    child.Signal(SIGINT);
    const TProcessResult r = child.Finish();
    EXPECT_EQ(r.Status, 128 + SIGINT) << r.Err;
    EXPECT_EQ(r.Out, CsvHeader(PrecessionColumns(), TOptionalColumns::Written));
}

}  // namespace
