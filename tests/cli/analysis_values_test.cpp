// Every column of the runner's analysis files against the quantity it
// names, worked out here from the state rows the runner prints (21 digits,
// which read back to the very values): a column that shows another
// quantity, another component, a flipped sign or another pair's value
// fails. The set-ups are asymmetric in three dimensions, so that every
// component differs from every other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_support.h"
#include "pair_formulas.h"
#include "setups/json.h"

namespace {

using formulas::TBodies;
using formulas::TBody;

// A set-up by its field options, every field of every body given.
struct TSetUp {
    const char* Name;
    Args Fields;
    bool Newtonian = false;

    Args Options() const { return Newtonian ? With(Fields, {"--newtonian"}) : Fields; }
    // The bodies as the field texts give them, moved into the centre-of-mass
    // frame as a run's set-up moves them: v - P / M, with P and M summed in
    // ascending order of the bodies.
    TBodies Start() const
    {
        TBodies bodies(ReadWhole(Value("count")));
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            const std::string n = std::to_string(k + 1);
            bodies[k] = {ReadNumber(Value("x" + n)),  ReadNumber(Value("y" + n)),  ReadNumber(Value("z" + n)),
                         ReadNumber(Value("vx" + n)), ReadNumber(Value("vy" + n)), ReadNumber(Value("vz" + n)),
                         ReadNumber(Value("m" + n))};
        }
        long double px = 0, py = 0, pz = 0, mass = 0;
        for (const TBody& b : bodies) px = b.VX * b.M + px, py = b.VY * b.M + py, pz = b.VZ * b.M + pz;
        for (const TBody& b : bodies) mass = b.M + mass;
        for (TBody& b : bodies) b.VX = b.VX - px / mass, b.VY = b.VY - py / mass, b.VZ = b.VZ - pz / mass;
        return bodies;
    }

    std::string Value(const std::string& field) const
    {
        const auto at = std::find(Fields.begin(), Fields.end(), "--" + field);
        if (at == Fields.end() || at + 1 == Fields.end()) throw std::invalid_argument("no field " + field);
        return *(at + 1);
    }
};
void PrintTo(const TSetUp& setUp, std::ostream* os) { *os << setUp.Name; }

// A file of the test that runs, named after it: the cases run at once.
std::string FileOfThisTest(const std::string& extension)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return testing::TempDir() + "trajectories_" + name + extension;
}

// The field options of bodies given as x, y, z, vx, vy, vz and mass.
Args Bodies(std::initializer_list<std::array<const char*, 7>> bodies)
{
    Args args = {"--count", std::to_string(bodies.size())};
    int body = 0;
    for (const auto& texts : bodies) {
        ++body;
        const char* const names[] = {"x", "y", "z", "vx", "vy", "vz", "m"};
        for (int q = 0; q < 7; ++q) args.insert(args.end(), {"--" + (names[q] + std::to_string(body)), texts[q]});
    }
    return args;
}

// Three unequal bodies off every plane; masses that the texts give exactly.
const TSetUp kTriple{"Triple", Bodies({{"0.3", "-0.1", "0.05", "0.1", "-0.45", "0.12", "1.25"},
                                       {"-0.25", "0.15", "-0.1", "-0.05", "0.55", "-0.2", "0.75"},
                                       {"1.7", "0.4", "0.3", "-0.2", "0.8", "0.1", "0.0078125"}})};
// The pseudo-Newtonian rosette (masses 1e7 and 1, periapsis 1, apoapsis
// 1.6) with its plane turned about x: cos 0.6, sin 0.8. It starts at
// periapsis.
const Args kTiltedRosette = Bodies(
    {{"0", "0", "0", "0", "0", "0", "1e7"}, {"1", "0", "0", "0", "2508.575513803092", "3344.767351737456", "1"}});
const TSetUp kRosette{"TiltedRosette", kTiltedRosette};
const TSetUp kNewtonianRosette{"TiltedRosetteNewtonian", kTiltedRosette, true};
// Masses 1e7 and 1 at 3.05 rs, slower than any barrier allows: a fall.
const TSetUp kFallingIn{
    "FallingIn", Bodies({{"0", "0", "0", "0", "0", "0", "1e7"}, {"0.6", "0.06", "0.02", "0", "4800", "2500", "1"}})};
// Masses 1 and 1, fast enough to leave: unbound beyond r = 2.
const TSetUp kEscaping{"Escaping",
                       Bodies({{"0", "0", "0", "0", "0", "0", "1"}, {"1", "0.1", "0.2", "0.1", "2.5", "0.3", "1"}})};

// The state rows of a run by pass, with the pass-0 state of the set-up.
struct TPassState {
    long double T = 0, Dt = 0;
    TBodies Bodies;
};
std::map<long long, TPassState> StatesOf(const std::string& rows, const TSetUp& setUp)
{
    std::map<long long, TPassState> states;
    states[0].Bodies = setUp.Start();
    const TBodies start = setUp.Start();
    const std::vector<std::string> lines = Lines(rows);
    EXPECT_EQ(lines.at(0) + "\n", kHeader);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> f = SplitAt(lines[n], ',');
        TPassState& s = states[ReadWhole(f[0])];
        s.T = ReadNumber(f[1]), s.Dt = ReadNumber(f[2]);
        const std::size_t body = ReadWhole(f[3]);
        s.Bodies.resize(start.size());
        s.Bodies.at(body - 1) = {ReadNumber(f[4]), ReadNumber(f[5]), ReadNumber(f[6]), ReadNumber(f[7]),
                                 ReadNumber(f[8]), ReadNumber(f[9]), start[body - 1].M};
    }
    return states;
}

// A CSV file whose header must be exactly `columns`; its cells by column
// name.
class TCsv {
public:
    TCsv(const std::string& text, const std::vector<std::string>& columns) : columns_(columns)
    {
        const std::vector<std::string> lines = Lines(text);
        std::string header;
        for (const std::string& c : columns) header += (header.empty() ? "" : ",") + c;
        EXPECT_EQ(lines.empty() ? "" : lines[0], header);
        for (std::size_t n = 1; n < lines.size(); ++n) {
            rows_.push_back(SplitAt(lines[n], ','));
            EXPECT_EQ(rows_.back().size(), columns.size()) << lines[n];
            rows_.back().resize(columns.size());
        }
    }
    std::size_t Rows() const { return rows_.size(); }
    const std::string& Cell(std::size_t row, const std::string& column) const
    {
        return rows_.at(row).at(std::find(columns_.begin(), columns_.end(), column) - columns_.begin());
    }
    long long Whole(std::size_t row, const std::string& column) const { return ReadWhole(Cell(row, column)); }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
};

// A value within `tolerance` of the expected one; "—" where it cannot be
// formed.
void ExpectValue(const std::string& cell, std::optional<long double> expected, long double tolerance,
                 const std::string& what)
{
    if (!expected) {
        EXPECT_EQ(cell, "—") << what;
        return;
    }
    ASSERT_NE(cell, "—") << what;
    EXPECT_NEAR(static_cast<double>(ReadNumber(cell)), static_cast<double>(*expected), static_cast<double>(tolerance))
        << what << ": " << cell;
}
// The same bits, sign included.
void ExpectExactly(const std::string& cell, long double expected, const std::string& what)
{
    const long double value = ReadNumber(cell);
    EXPECT_TRUE(value == expected && std::signbit(value) == std::signbit(expected))
        << what << ": " << cell << " against " << static_cast<double>(expected);
}

// E = sum of m v^2 / 2 - sum over pairs of m_i m_j / (r - rs); P = sum of
// m v and sum of m |v| summed in ascending order (P is the rounding of 0, so
// it is compared bit for bit); L = sum of m x cross v.
struct TConservedHere {
    long double E = 0, PX = 0, PY = 0, PZ = 0, LX = 0, LY = 0, LZ = 0, MomentumScale = 0;
};
TConservedHere ConservedOf(const TBodies& bodies, bool newtonian)
{
    TConservedHere c;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const TBody& b = bodies[i];
        c.E += b.M * (b.VX * b.VX + b.VY * b.VY + b.VZ * b.VZ) / 2;
        c.PX = b.M * b.VX + c.PX, c.PY = b.M * b.VY + c.PY, c.PZ = b.M * b.VZ + c.PZ;
        c.MomentumScale = b.M * formulas::Length(b.VX, b.VY, b.VZ) + c.MomentumScale;
        c.LX += b.M * (b.Y * b.VZ - b.Z * b.VY);
        c.LY += b.M * (b.Z * b.VX - b.X * b.VZ);
        c.LZ += b.M * (b.X * b.VY - b.Y * b.VX);
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const TBody& o = bodies[j];
            c.E -= b.M * o.M / (formulas::Length(o.X - b.X, o.Y - b.Y, o.Z - b.Z) - formulas::PairRs(b, o, newtonian));
        }
    }
    return c;
}

const std::vector<std::string> kDiagnosticsColumns = {"pass", "t",  "E",  "dE", "Px", "Py",
                                                      "Pz",   "dP", "Lx", "Ly", "Lz", "dL"};

TEST(DiagnosticsColumns, EachIsItsQuantityOfTheStateRows)
{
    const std::string file = FileOfThisTest(".csv");
    const TProcessResult r =
        RunCli(With(kTriple.Options(), {"--passes", "20000", "--every", "5000", "--diagnostics", file}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    auto states = StatesOf(r.Out, kTriple);
    const TCsv csv(FileText(file), kDiagnosticsColumns);
    ASSERT_EQ(csv.Rows(), states.size());

    const TConservedHere at0 = ConservedOf(states[0].Bodies, false);
    const long double l0 = formulas::Length(at0.LX, at0.LY, at0.LZ);
    // Every component of L stands apart from 0 and from the others.
    const long double l[] = {at0.LX, at0.LY, at0.LZ};
    for (int a = 0; a < 3; ++a) {
        EXPECT_GT(std::fabs(l[a]), 0.01L);
        for (int b = a + 1; b < 3; ++b) EXPECT_GT(std::fabs(std::fabs(l[a]) - std::fabs(l[b])), 0.01L);
    }
    for (std::size_t row = 0; row < csv.Rows(); ++row) {
        const long long pass = csv.Whole(row, "pass");
        ASSERT_TRUE(states.count(pass)) << pass;
        const TPassState& s = states[pass];
        const TConservedHere c = ConservedOf(s.Bodies, false);
        const std::string at = "pass " + std::to_string(pass) + " ";
        ExpectExactly(csv.Cell(row, "t"), s.T, at + "t");
        ExpectValue(csv.Cell(row, "E"), c.E, 1e-17L, at + "E");
        ExpectValue(csv.Cell(row, "dE"), (c.E - at0.E) / std::fabs(at0.E), 1e-16L, at + "dE");
        ExpectExactly(csv.Cell(row, "Px"), c.PX, at + "Px");
        ExpectExactly(csv.Cell(row, "Py"), c.PY, at + "Py");
        ExpectExactly(csv.Cell(row, "Pz"), c.PZ, at + "Pz");
        ExpectExactly(csv.Cell(row, "dP"),
                      formulas::Length(c.PX - at0.PX, c.PY - at0.PY, c.PZ - at0.PZ) / at0.MomentumScale, at + "dP");
        ExpectValue(csv.Cell(row, "Lx"), c.LX, 1e-17L, at + "Lx");
        ExpectValue(csv.Cell(row, "Ly"), c.LY, 1e-17L, at + "Ly");
        ExpectValue(csv.Cell(row, "Lz"), c.LZ, 1e-17L, at + "Lz");
        ExpectValue(csv.Cell(row, "dL"), formulas::Length(c.LX - at0.LX, c.LY - at0.LY, c.LZ - at0.LZ) / l0, 1e-16L,
                    at + "dL");
        if (pass > 0) {
            EXPECT_GT(std::fabs(ReadNumber(csv.Cell(row, "dL"))), 1e-12L) << "the run moves L a little";
        }
    }
}

const std::vector<std::string> kPairsColumns = {"pass", "t",  "i",  "j",     "r",     "r_over_rs", "rs", "eps",
                                                "ell",  "rp", "ra", "a_aps", "e_aps", "a",         "e",  "inc"};

// A set-up and whether some pair of it has turning points: the others
// show "—" for them.
struct TPairsCase {
    std::string Name;
    TSetUp SetUp;
    bool Turns;
};
void PrintTo(const TPairsCase& c, std::ostream* os) { *os << c.Name; }

class PairsColumns : public testing::TestWithParam<TPairsCase> {};

TEST_P(PairsColumns, EachIsItsQuantityOfTheStateRows)
{
    const TSetUp& setUp = GetParam().SetUp;
    const std::string file = FileOfThisTest(".csv");
    const TProcessResult r = RunCli(With(setUp.Options(), {"--passes", "20000", "--every", "5000", "--pairs", file}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    auto states = StatesOf(r.Out, setUp);
    const TCsv csv(FileText(file), kPairsColumns);
    const std::size_t bodies = states[0].Bodies.size(), pairs = bodies * (bodies - 1) / 2;
    ASSERT_EQ(csv.Rows(), states.size() * pairs);
    int turning = 0;
    for (std::size_t row = 0; row < csv.Rows(); ++row) {
        const long long pass = csv.Whole(row, "pass");
        ASSERT_TRUE(states.count(pass)) << pass;
        const TPassState& s = states[pass];
        // The pairs in order: 1-2, 1-3, ..., 2-3, ...
        int i = 1, j = 2;
        for (std::size_t n = row % pairs; n > 0; --n) {
            if (++j > static_cast<int>(bodies)) ++i, j = i + 1;
        }
        EXPECT_EQ(csv.Whole(row, "i"), i);
        EXPECT_EQ(csv.Whole(row, "j"), j);
        const formulas::TPair p = formulas::PairOf(s.Bodies[i - 1], s.Bodies[j - 1], setUp.Newtonian);
        const std::string at =
            "pass " + std::to_string(pass) + " pair " + std::to_string(i) + "-" + std::to_string(j) + " ";
        auto near = [&](const char* column, std::optional<long double> v, long double relative) {
            ExpectValue(csv.Cell(row, column), v, v ? relative * std::fabs(*v) : 0, at + column);
        };
        ExpectExactly(csv.Cell(row, "t"), s.T, at + "t");
        near("r", p.R, 1e-17L);
        near("r_over_rs", setUp.Newtonian ? std::nullopt : std::optional(p.R / p.Rs), 1e-16L);
        near("rs", p.Rs, 1e-17L);
        // eps is a difference: within a rounding of its larger term.
        ExpectValue(csv.Cell(row, "eps"), p.Eps, 1e-16L * std::fabs(p.Mu / (p.R - p.Rs)), at + "eps");
        near("ell", p.Ell, 1e-16L);
        const auto& t = p.Turning;
        near("rp", t ? std::optional(t->Rp) : std::nullopt, 1e-15L);
        near("ra", t ? std::optional(t->Ra) : std::nullopt, 1e-15L);
        near("a_aps", t ? std::optional((t->Rp + t->Ra) / 2) : std::nullopt, 1e-15L);
        ExpectValue(csv.Cell(row, "e_aps"), t ? std::optional((t->Ra - t->Rp) / (t->Ra + t->Rp)) : std::nullopt, 1e-15L,
                    at + "e_aps");
        near("a", p.KeplerA, 1e-15L);
        ExpectValue(csv.Cell(row, "e"), p.KeplerE, 1e-15L, at + "e");
        ExpectValue(csv.Cell(row, "inc"), p.Inc, 1e-13L, at + "inc");
        turning += t ? 1 : 0;
    }
    EXPECT_EQ(turning > 0, GetParam().Turns) << turning;
}

INSTANTIATE_TEST_SUITE_P(SetUps, PairsColumns,
                         testing::Values(TPairsCase{kTriple.Name, kTriple, true},
                                         TPairsCase{kRosette.Name, kRosette, true},
                                         TPairsCase{kNewtonianRosette.Name, kNewtonianRosette, true},
                                         TPairsCase{kFallingIn.Name, kFallingIn, false}),
                         CaseName<TPairsCase>);

const std::vector<std::string> kPrecessionColumns = {
    "i", "j", "n", "t", "dpomega_deg", "Tr", "predicted_deg", "predicted_Tr", "farfield_deg", "gr1pn_deg"};

// The tilted rosette's radial periods against the isolated pair's orbit
// worked out here from the set-up: the period and advance by the
// quadrature above, the far-field advance 4 pi m_h / (c^2 p) and the
// first-order relativistic 6 pi mu / (c^2 p) with p = a (1 - e^2) =
// 2 rp ra / (rp + ra), in degrees. The run starts at periapsis, so the
// meter's n-th period ends at the (n+1)-th least distance.
class PrecessionColumns : public testing::TestWithParam<TSetUp> {};

TEST_P(PrecessionColumns, EachIsItsQuantityOfTheIsolatedPair)
{
    const TSetUp& setUp = GetParam();
    const TProcessResult r =
        RunCli(With(setUp.Options(), {"--passes", "330000", "--every", "330000", "--precession", "-"}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const TCsv csv(r.Out, kPrecessionColumns);
    ASSERT_EQ(csv.Rows(), 2u) << r.Out;

    const TBodies start = setUp.Start();
    const formulas::TPair p = formulas::PairOf(start[0], start[1], setUp.Newtonian);
    ASSERT_TRUE(p.Turning);
    const formulas::TRadialOrbit orbit = formulas::RadialOrbit(p.Rs, p.Eps, p.Ell, *p.Turning);
    const long double semiLatus = 2 * p.Turning->Rp * p.Turning->Ra / (p.Turning->Rp + p.Turning->Ra);
    const long double c2 = formulas::LightSpeedSquared;
    const long double farField = setUp.Newtonian ? 0 : 720 * p.MHeavy / (c2 * semiLatus);
    const long double firstOrder = setUp.Newtonian ? 0 : 1080 * p.Mu / (c2 * semiLatus);
    const long double advance = orbit.Advance * formulas::DegreesPerRadian;
    for (std::size_t row = 0; row < csv.Rows(); ++row) {
        const std::string at = "period " + std::to_string(row + 1) + " ";
        EXPECT_EQ(csv.Whole(row, "i"), 1);
        EXPECT_EQ(csv.Whole(row, "j"), 2);
        EXPECT_EQ(csv.Whole(row, "n"), static_cast<long long>(row + 1));
        // The integrator's own error: 3e-8 of the period, 5e-6 degrees.
        ExpectValue(csv.Cell(row, "t"), (row + 2) * orbit.Period, 1e-7L * (row + 2) * orbit.Period, at + "t");
        ExpectValue(csv.Cell(row, "dpomega_deg"), advance, 2e-5L, at + "dpomega_deg");
        ExpectValue(csv.Cell(row, "Tr"), orbit.Period, 1e-7L * orbit.Period, at + "Tr");
        ExpectValue(csv.Cell(row, "predicted_deg"), advance, 1e-7L, at + "predicted_deg");
        ExpectValue(csv.Cell(row, "predicted_Tr"), orbit.Period, 1e-10L * orbit.Period, at + "predicted_Tr");
        ExpectValue(csv.Cell(row, "farfield_deg"), farField, 1e-10L * farField, at + "farfield_deg");
        ExpectValue(csv.Cell(row, "gr1pn_deg"), firstOrder, 1e-10L * firstOrder, at + "gr1pn_deg");
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, PrecessionColumns, testing::Values(kRosette, kNewtonianRosette),
                         [](const testing::TestParamInfo<TSetUp>& info) { return std::string(info.param.Name); });

// An event of each type that ends the run with --stop-on, against the
// state rows of the pass that brought it: its pass, time and distance,
// r / rs, and the condition it names. A close approach is located within
// the step of its pass, at the periapsis of the set-up's orbit.
struct TEventCase {
    std::string Name;
    TSetUp SetUp;
    std::string Type;
};
void PrintTo(const TEventCase& c, std::ostream* os) { *os << c.Name; }

class EventFields : public testing::TestWithParam<TEventCase> {};

TEST_P(EventFields, AreTheStateOfTheirPass)
{
    const TEventCase& c = GetParam();
    const std::string file = FileOfThisTest(".jsonl");
    const TProcessResult r = RunCli(With(c.SetUp.Options(), {"--passes", "3000000", "--every", "3000000", "--stop-on",
                                                             c.Type, "--escape-radius", "2", "--events", file}));
    ASSERT_EQ(r.Status, 3) << r.Err;
    auto states = StatesOf(r.Out, c.SetUp);
    const auto& [pass, s] = *states.rbegin();
    TJsonValue event;
    for (const std::string& line : Lines(FileText(file))) {
        TJsonValue e = ParseJson(line);
        if (e.Find("type")->Text == c.Type) event = e;
    }
    ASSERT_EQ(event.Kind, TJsonValue::TKind::Object) << "no " << c.Type;
    auto number = [&](const char* key) { return ReadNumber(event.Find(key)->Text); };
    EXPECT_EQ(ReadWhole(event.Find("pass")->Text), pass);
    EXPECT_EQ(ReadWhole(event.Find("i")->Text), 1);
    EXPECT_EQ(ReadWhole(event.Find("j")->Text), 2);

    const formulas::TPair p = formulas::PairOf(s.Bodies[0], s.Bodies[1], c.SetUp.Newtonian);
    const long double eventR = number("r");
    if (c.SetUp.Newtonian) {
        EXPECT_EQ(event.Find("r_over_rs")->Kind, TJsonValue::TKind::Null);
    } else {
        ExpectValue(event.Find("r_over_rs")->Text, eventR / p.Rs, 1e-16L * eventR / p.Rs, "r_over_rs");
    }
    if (c.Type == "close_approach") {
        const long double t = number("t");
        EXPECT_TRUE(t > s.T - s.Dt && t <= s.T) << static_cast<double>(t);
        EXPECT_LE(eventR, p.R);
        const formulas::TPair start = formulas::PairOf(states[0].Bodies[0], states[0].Bodies[1], c.SetUp.Newtonian);
        ASSERT_TRUE(start.Turning);
        EXPECT_NEAR(static_cast<double>(eventR), static_cast<double>(start.Turning->Rp), 1e-9);
        return;
    }
    ExpectExactly(event.Find("t")->Text, s.T, "t");
    ExpectValue(event.Find("r")->Text, p.R, 1e-17L * p.R, "r");
    if (c.Type == "isco" || c.Type == "capture") {
        EXPECT_LT(p.R, 3 * p.Rs);
    } else if (c.Type == "plunge") {
        EXPECT_LT(p.R - p.Rs, p.Rs / 1000);
    } else {
        EXPECT_TRUE(p.R > 2 && p.Eps > 0) << static_cast<double>(p.Eps);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EventFields,
                         testing::Values(TEventCase{"Isco", kFallingIn, "isco"},
                                         TEventCase{"Capture", kFallingIn, "capture"},
                                         TEventCase{"Plunge", kFallingIn, "plunge"},
                                         TEventCase{"Escape", kEscaping, "escape"},
                                         TEventCase{"CloseApproach", kRosette, "close_approach"},
                                         TEventCase{"NewtonianCloseApproach", kNewtonianRosette, "close_approach"}),
                         CaseName<TEventCase>);

// The summary's numbers against the state rows of every pass: the steps,
// the final time, E0 and the final E, and the largest drifts over the
// passes.
TEST(SummaryValues, AreThoseOfTheStateRows)
{
    const std::string file = FileOfThisTest(".json");
    const TProcessResult r = RunCli(With(kTriple.Options(), {"--passes", "3000", "--every", "1", "--summary", file}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    auto states = StatesOf(r.Out, kTriple);
    ASSERT_EQ(states.size(), 3001u);
    const TJsonValue summary = ParseJson(FileText(file));
    auto number = [&](const char* key) { return summary.Find(key)->Text; };

    const TConservedHere at0 = ConservedOf(states[0].Bodies, false);
    const long double l0 = formulas::Length(at0.LX, at0.LY, at0.LZ);
    long double smallest = INFINITY, largest = 0, dE = 0, dP = 0, dL = 0;
    for (const auto& [pass, s] : states) {
        if (pass == 0) continue;
        smallest = std::min(smallest, s.Dt), largest = std::max(largest, s.Dt);
        const TConservedHere c = ConservedOf(s.Bodies, false);
        dE = std::max(dE, std::fabs((c.E - at0.E) / at0.E));
        dP = std::max(dP, formulas::Length(c.PX - at0.PX, c.PY - at0.PY, c.PZ - at0.PZ) / at0.MomentumScale);
        dL = std::max(dL, formulas::Length(c.LX - at0.LX, c.LY - at0.LY, c.LZ - at0.LZ) / l0);
    }
    const TPassState& last = states.rbegin()->second;
    EXPECT_EQ(number("passes"), "3000");
    ExpectExactly(number("final_t"), last.T, "final_t");
    ExpectExactly(number("smallest_step"), smallest, "smallest_step");
    ExpectExactly(number("largest_step"), largest, "largest_step");
    EXPECT_LT(smallest, largest * 0.9L) << "the steps differ";
    ExpectValue(number("E0"), at0.E, 1e-17L, "E0");
    ExpectValue(number("final_E"), ConservedOf(last.Bodies, false).E, 1e-17L, "final_E");
    ExpectValue(number("largest_abs_dE"), dE, 1e-16L, "largest_abs_dE");
    ExpectExactly(number("largest_abs_dP"), dP, "largest_abs_dP");
    ExpectValue(number("largest_abs_dL"), dL, 1e-16L, "largest_abs_dL");
    EXPECT_GT(dE, 1e-13L);
    EXPECT_GT(dL, 1e-13L);
}

}  // namespace
