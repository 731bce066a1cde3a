// Bad input and faults, driven through the trajectories-run executable: every
// way a run can end with a message, where it stops, and that what was
// printed before the failure stays intact.
//
// All runs read with a full stop as decimal separator unless a case says
// otherwise, so that the cases do not depend on the locale.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"

namespace {

const std::string kHeader = "pass,t,dt,body,x,y,z,vx,vy,vz\n";
const std::string kInvalid = "Invalid floating point operation";
const std::string kDivByZero = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";

using Args = std::vector<std::string>;

TProcessResult RunCli(Args args, const std::string& separator = ".")
{
    args.insert(args.begin(), {"--quiet", "--decimal-separator", separator});
    return RunProgram(TRAJECTORIES_RUN, args);
}

Args With(Args args, const Args& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fields of one line, split at `separator`.
std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

// "pass body" of every pixel line of --pixels output, space-separated.
std::string PlottedBodies(const std::string& pixels)
{
    std::string bodies;
    for (const std::string& line : Lines(pixels)) {
        const std::vector<std::string> f = Fields(line, ' ');
        if (!bodies.empty()) bodies += ' ';
        bodies += f.size() == 4 ? f[0] + ":" + f[1] : "?" + line;
    }
    return bodies;
}

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

// Cases show as their arguments in test listings and failure reports.
void PrintArguments(const Args& args, std::ostream* os)
{
    for (const std::string& a : args) *os << " '" << a << "'";
}

// A field text that does not convert stops the run while the fields are
// read: nothing is computed, and the message names the first such field in
// reading order (count, bodies 1 to 4, the four masses, the step).
struct ConversionCase {
    const char* Name;
    Args Arguments;
    std::string Message;
    std::string Separator = ".";
};

void PrintTo(const ConversionCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class FieldConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(FieldConversion, StopsWithTheMessageNamingTheFirstBadField)
{
    const ConversionCase& c = GetParam();
    const TProcessResult r = RunCli(With(c.Arguments, {"--passes", "3"}), c.Separator);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Message + ".\n");
    EXPECT_EQ(r.Out, kHeader);
}

const std::string kNotInteger = " is not a valid integer value";
const std::string kNotNumber = " is not a valid floating point value";

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldConversion,
    testing::Values(
        ConversionCase{"EmptyCount", {"--count", ""}, "''" + kNotInteger},
        ConversionCase{"CountWithTrailingBlank", {"--count", "3 "}, "'3 '" + kNotInteger},
        ConversionCase{"CountWithDecimals", {"--count", "3.0"}, "'3.0'" + kNotInteger},
        ConversionCase{"CountBeyond32Bits", {"--count", "2147483648"}, "'2147483648'" + kNotInteger},
        ConversionCase{"NegativeCountBeyond32Bits", {"--count", "-2147483649"}, "'-2147483649'" + kNotInteger},
        ConversionCase{"HexCountBeyond32Bits", {"--count", "$100000000"}, "'$100000000'" + kNotInteger},
        ConversionCase{"HexPrefixAlone", {"--count", "0x"}, "'0x'" + kNotInteger},
        ConversionCase{"EmptyNumber", {"--x1", ""}, "''" + kNotNumber},
        ConversionCase{"LoneSeparator", {"--vy2", "."}, "'.'" + kNotNumber},
        ConversionCase{"SignAlone", {"--z3", "-"}, "'-'" + kNotNumber},
        ConversionCase{"ThousandsSeparator", {"--m1", "1 000"}, "'1 000'" + kNotNumber},
        ConversionCase{"TwoSeparators", {"--x1", "1.2.3"}, "'1.2.3'" + kNotNumber},
        ConversionCase{"BeyondExtendedRange", {"--m2", "1e5000"}, "'1e5000'" + kNotNumber},
        ConversionCase{"WindowDefaultReadWithAFullStop", {"--x1", "0,2"}, "'0,2'" + kNotNumber},
        ConversionCase{"FullStopReadWithAComma", {"--x1", "0.2"}, "'0.2'" + kNotNumber, ","},
        ConversionCase{"SecondFieldWithAFullStopReadWithAComma", {"--x1", "0,2", "--vy1", "-0.5"},
                       "'-0.5'" + kNotNumber, ","},
        ConversionCase{"BadCountBeforeBadNumbers", {"--count", "three", "--x1", "y"}, "'three'" + kNotInteger},
        ConversionCase{"FirstBadFieldInReadingOrder",
                       {"--count", "3", "--step", "s", "--m4", "m", "--vz4", "v", "--y1", "w"},
                       "'w'" + kNotNumber},
        ConversionCase{"BodyFourReadWhateverTheCount", {"--count", "2", "--vz4", "v", "--m1", "m"}, "'v'" + kNotNumber},
        ConversionCase{"MassesReadAfterAllBodies", {"--step", "s", "--m4", "m"}, "'m'" + kNotNumber},
        ConversionCase{"StepReadLast", {"--step", "s"}, "'s'" + kNotNumber},
        ConversionCase{"FieldsReadBeforeTheCountIsRefused", {"--count", "11", "--m2", "z"}, "'z'" + kNotNumber}),
    CaseName<ConversionCase>);

// Inputs that convert but fail in the set-up or the first pass. `Plotted`
// tells where the run stops: the trail pixels drawn before the failure, as
// "pass:body", none when it stops before any body is drawn (the set-up, the
// kernel, the step rule, or the mapping of body 1).
struct FailureCase {
    const char* Name;
    Args Arguments;
    std::string Message;
    std::string Plotted;
};

void PrintTo(const FailureCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class RunFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RunFailure, StopsWhereExpectedWithItsMessage)
{
    const FailureCase& c = GetParam();
    const TProcessResult pixels = RunCli(With(c.Arguments, {"--passes", "3", "--pixels"}));
    EXPECT_EQ(pixels.Status, 1);
    EXPECT_EQ(pixels.Err, c.Message + ".\n");
    EXPECT_EQ(PlottedBodies(pixels.Out), c.Plotted);

    // No pass ends, so no row is written.
    const TProcessResult csv = RunCli(With(c.Arguments, {"--passes", "3"}));
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(csv.Err, c.Message + ".\n");
    EXPECT_EQ(csv.Out, kHeader);
}

// The three-body line of the step rule: bodies of mass 1 at x = -1, 0, 1,
// body 1 moving along y. The middle body has zero acceleration but not zero
// jerk, so the smallest ratio is 0.
const Args kMiddleBodyWithoutAcceleration = {"--count", "3", "--x1", "-1", "--x2", "0", "--x3", "1", "--vy1", "1",
                                             "--vy2", "0", "--vy3", "0", "--vz3", "1", "--m3", "1"};

// Two bodies of mass 0.5 one unit from the origin on either side, relative
// speed 1 along y: bound with r v^2 / (m1 + m2) = 2, i.e. exactly parabolic.
// A step parameter of 1e4000 makes the first step so small that it changes
// no position or velocity, so the first pair update sees the start state.
const Args kParabolicStart = {"--count", "2",   "--x1", "-1",  "--x2",   "1",     "--vy1", "-0.5",
                              "--vy2",   "0.5", "--m1", "0.5", "--m2",   "0.5",   "--step", "1e4000"};

// Two bodies of mass 0.5 at x = -0.5 and 0.5 on a circular relative orbit.
const Args kCircular = {"--count", "2", "--x1", "-0.5", "--x2", "0.5", "--vy1", "-0.5", "--vy2", "0.5",
                        "--m1",    "0.5", "--m2", "0.5"};

// rs = 2 Mass / 101505625 for masses 1 and 3, written so that it reads
// back to exactly the Extended value the kernel computes.
const std::string kRsMassOne = "1.9703341563583298955e-08";
const std::string kRsMassThree = "5.91100246907498968651e-08";

INSTANTIATE_TEST_SUITE_P(
    Cases, RunFailure,
    testing::Values(
        // Set-up: the masses of the bodies that take part sum to 0, or a
        // product or sum beyond range.
        FailureCase{"OneMasslessBody", {"--count", "1", "--m1", "0"}, kInvalid, ""},
        FailureCase{"AllMassesZero", {"--m1", "0", "--m2", "0", "--m3", "0"}, kInvalid, ""},
        FailureCase{"MassesCancelWithoutMomentumX", {"--count", "2", "--m2", "-1"}, kInvalid, ""},
        FailureCase{"MassesCancelWithMomentumX", {"--count", "2", "--m2", "-1", "--vx1", "1"}, kDivByZero, ""},
        FailureCase{"SetUpMomentumOverflows", {"--count", "2", "--vx1", "1e4000", "--m1", "1e1000"}, kOverflow, ""},

        // Kernel: coincident bodies, a distance of exactly rs, overflow.
        FailureCase{"CoincidentBodies", {"--count", "2", "--x2", "0.2"}, kDivByZero, ""},
        FailureCase{"CoincidentWithMasslessHigherBody", {"--count", "2", "--x2", "0.2", "--m2", "0"}, kInvalid, ""},
        FailureCase{"CoincidentBodiesFourAndFive", {"--count", "5"}, kInvalid, ""},
        FailureCase{"SixBodies", {"--count", "6", "--m4", "1", "--x4", "1"}, kInvalid, ""},
        FailureCase{"DistanceEqualsRs", {"--count", "2", "--x1", "0", "--x2", kRsMassOne}, kDivByZero, ""},
        FailureCase{"DistanceEqualsRsOfHeavierSecond",
                    {"--count", "2", "--x1", "0", "--x2", kRsMassThree, "--m2", "3"},
                    kDivByZero,
                    ""},
        FailureCase{"DistanceEqualsRsOfHeavierFirst",
                    {"--count", "2", "--x1", "0", "--x2", kRsMassThree, "--m1", "3"},
                    kDivByZero,
                    ""},
        FailureCase{"KernelOverflowsWithHugeMasses", {"--m1", "1e4900", "--m2", "1e4900"}, kOverflow, ""},

        // Step rule: zero jerk, zero acceleration and jerk, a zero step
        // parameter, a ratio or step beyond range.
        FailureCase{"SingleBody", {"--count", "1"}, kInvalid, ""},
        FailureCase{"AllAtRest", {"--vy1", "0", "--vy2", "0", "--vy3", "0"}, kDivByZero, ""},
        FailureCase{"AllWithTheSameVelocity", {"--vy1", "1", "--vy2", "1", "--vy3", "1", "--vz3", "0"}, kDivByZero,
                    ""},
        FailureCase{"AllAtRestBodyOneBetweenTheOthers",
                    {"--x1", "0", "--x2", "-1", "--x3", "1", "--m3", "1", "--vy1", "0", "--vy2", "0", "--vy3", "0"},
                    kInvalid,
                    ""},
        FailureCase{"MassiveBodyBesideAMasslessOne", {"--count", "2", "--m2", "0"}, kInvalid, ""},
        FailureCase{"MiddleBodyBetweenOppositeVelocities",
                    {"--count", "3", "--x1", "-1", "--x2", "0", "--x3", "1", "--vy1", "1", "--vy2", "0", "--vy3",
                     "-1", "--m3", "1"},
                    kInvalid,
                    ""},
        FailureCase{"StepParameterZero", {"--step", "0"}, kDivByZero, ""},
        FailureCase{"StepParameterZeroAndSmallestRatioZero", With(kMiddleBodyWithoutAcceleration, {"--step", "0"}),
                    kInvalid, ""},
        FailureCase{"NoBodiesAndStepParameterZero", {"--count", "-5", "--step", "0"}, kDivByZero, ""},
        FailureCase{"NoBodiesAndAStepBeyondRange", {"--count", "0", "--step", "1e-4930"}, kOverflow, ""},
        FailureCase{"JerkSquaredOverflows", {"--vy1", "1e4000"}, kOverflow, ""},

        // Mapping: a scaled coordinate whose magnitude reaches 2^63.
        FailureCase{"ColumnBeyond64Bits", {"--x1", "1e17"}, kInvalid, ""},
        FailureCase{"RowBeyond64Bits", {"--y1", "6e16"}, kInvalid, ""},
        FailureCase{"NegativeColumnBeyond64Bits", {"--x1", "-1e17"}, kInvalid, ""},

        // Pair elements, at the first update of the pair: after body 1's
        // pixel, or after body 2's when its update is the pair's second.
        FailureCase{"FourBodiesWithMasslessBodyFour", {"--count", "4"}, kInvalid, "1:1"},
        FailureCase{"FiveBodiesWithBodyFourAway",
                    {"--count", "5", "--x4", "1", "--y4", "1", "--m4", "1"},
                    kInvalid,
                    "1:1"},
        FailureCase{"MasslessLowerBodyOfAPair",
                    {"--count", "4", "--m1", "0", "--m4", "1", "--x4", "0", "--y4", "3"},
                    kDivByZero,
                    "1:1"},
        FailureCase{"PairMassesSumToZero", {"--count", "3", "--m2", "-1"}, kDivByZero, "1:1"},
        FailureCase{"ExactlyParabolicPair", kParabolicStart, kDivByZero, "1:1"},
        FailureCase{"ZeroAngularMomentum",
                    {"--count", "2", "--x1", "-1", "--x2", "1", "--vx1", "-0.1", "--vx2", "0.1", "--vy1", "0",
                     "--vy2", "0"},
                    kInvalid,
                    "1:1"},
        FailureCase{"CircularWithBothEccentricitiesZero", With(kCircular, {"--step", "1e4000"}), kInvalid, "1:1"},
        FailureCase{"NearlyCircularNegativeRadicand", kCircular, kInvalid, "1:1 1:2"}),
    CaseName<FailureCase>);

TEST(RunFailure, SmallestRatioZeroGivesZeroStepsNotAFailure)
{
    // The same three bodies with a step parameter of 1: every pass has
    // Dt = 0, so nothing moves and the time stays 0.
    const TProcessResult r = RunCli(With(kMiddleBodyWithoutAcceleration, {"--passes", "3", "--every", "3"}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> rows = Lines(r.Out);
    ASSERT_EQ(rows.size(), 4u);
    for (int b = 1; b <= 3; ++b) {
        const std::vector<std::string> f = Fields(rows[b], ',');
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[1], "0") << rows[b];
        EXPECT_EQ(f[2], "0") << rows[b];
        EXPECT_EQ(f[4], std::to_string(b - 2)) << rows[b];
    }
}

// Runs that fail after some passes: what was written for the passes before
// is exactly what a run stopped after them writes.
struct LaterFailureCase {
    const char* Name;
    Args Arguments;
    int FailingPass;
    std::string Message;
};

void PrintTo(const LaterFailureCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class LaterPassFailure : public testing::TestWithParam<LaterFailureCase> {};

TEST_P(LaterPassFailure, KeepsWhatEarlierPassesWrote)
{
    const LaterFailureCase& c = GetParam();
    const std::string before = std::to_string(c.FailingPass - 1);

    const TProcessResult failed = RunCli(With(c.Arguments, {"--passes", "100000"}));
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Err, c.Message + ".\n");
    const TProcessResult stopped = RunCli(With(c.Arguments, {"--passes", before}));
    ASSERT_EQ(stopped.Status, 0) << stopped.Err;
    EXPECT_EQ(failed.Out, stopped.Out);

    // Whole rows: two bodies per pass, passes 1 to the last one before the
    // failure, ten fields each.
    const std::vector<std::string> rows = Lines(failed.Out);
    ASSERT_EQ(rows.size(), 1 + 2 * static_cast<std::size_t>(c.FailingPass - 1));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> f = Fields(rows[i], ',');
        ASSERT_EQ(f.size(), 10u) << rows[i];
        EXPECT_EQ(f[0], std::to_string((i + 1) / 2)) << rows[i];
        EXPECT_EQ(f[3], std::to_string(2 - i % 2)) << rows[i];
    }
    EXPECT_EQ(failed.Out.back(), '\n');

    // With --every, only the rows of the passes it names; the failing pass
    // writes none.
    const TProcessResult sparse = RunCli(With(c.Arguments, {"--passes", "100000", "--every", "4"}));
    EXPECT_EQ(sparse.Status, 1);
    std::string expected = kHeader;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (std::stoi(Fields(rows[i], ',')[0]) % 4 == 0) expected += rows[i] + "\n";
    EXPECT_EQ(sparse.Out, expected);

    // The trail pixels of the earlier passes as well; the failing pass has
    // drawn nothing before it stopped.
    const TProcessResult failedPixels = RunCli(With(c.Arguments, {"--passes", "100000", "--pixels"}));
    EXPECT_EQ(failedPixels.Status, 1);
    EXPECT_EQ(failedPixels.Err, c.Message + ".\n");
    const TProcessResult stoppedPixels = RunCli(With(c.Arguments, {"--passes", before, "--pixels"}));
    EXPECT_EQ(failedPixels.Out, stoppedPixels.Out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterPassFailure,
    testing::Values(
        // Body 1 drifts outwards 1.1e12 per pass from x = 4.611e16 and passes
        // 2^63 x 0.005 = 4.6117e16 in pass 7.
        LaterFailureCase{"BodyDriftsBeyondTheMappableRange",
                         {"--count", "2", "--x1", "4.611e16", "--y1", "0", "--vx1", "1", "--vy1", "0.5", "--x2", "0",
                          "--vy2", "0"},
                         7,
                         kInvalid},
        // A near head-on encounter with a coarse step flings the two bodies
        // apart faster and faster, until body 1 cannot be mapped.
        LaterFailureCase{"CloseEncounterFlingsBodiesOutOfRange",
                         {"--count", "2", "--x1", "-1", "--x2", "1", "--vx1", "0.5", "--vx2", "-0.5", "--vy1", "0.001",
                          "--vy2", "-0.001", "--step", "0.00001"},
                         35,
                         kInvalid}),
    CaseName<LaterFailureCase>);

TEST(PixelMapping, ScaledCoordinatesBeyond32BitsWrapAround)
{
    // 21474836.982 / 0.005 truncates to 2^32 + 100, whose low 32 bits put
    // the body 100 columns right of the origin, inside the plot.
    const TProcessResult r = RunCli({"--count", "2", "--x1", "21474836.982", "--passes", "1", "--pixels"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> pixels = Lines(r.Out);
    ASSERT_FALSE(pixels.empty());
    const std::vector<std::string> f = Fields(pixels[0], ' ');
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[2], "610");
}

// The count field over the whole 32-bit range, decimal and hexadecimal.
enum class CountOutcome { NoBodies, Runs, FailsInFirstPass, Refused };

struct CountCase {
    const char* Name;
    std::string Text;
    CountOutcome Outcome;
    int Bodies = 0;            // Runs: the count; Refused: the count in the message
    std::string Plotted = {};  // FailsInFirstPass: the pixels drawn before it stops
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << "'" << c.Text << "'"; }

class BodyCount : public testing::TestWithParam<CountCase> {};

TEST_P(BodyCount, BehavesAsItsRangeSays)
{
    const CountCase& c = GetParam();
    const TProcessResult r = RunCli({"--count", c.Text, "--passes", "3"});
    switch (c.Outcome) {
    case CountOutcome::NoBodies: {
        // Passes without bodies until stopped: no row, no pixel, no read-out.
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.Out, kHeader);
        const TProcessResult pixels = RunCli({"--count", c.Text, "--passes", "3", "--pixels"});
        EXPECT_EQ(pixels.Status, 0);
        EXPECT_EQ(pixels.Out, "");
        const TProcessResult readout = RunCli({"--count", c.Text, "--passes", "3", "--readout"});
        EXPECT_EQ(readout.Status, 0);
        EXPECT_EQ(readout.Out, "");
        break;
    }
    case CountOutcome::Runs: {
        // A row per body after every pass, bodies 1 to the count.
        EXPECT_EQ(r.Status, 0) << r.Err;
        const std::vector<std::string> rows = Lines(r.Out);
        ASSERT_EQ(rows.size(), 1 + 3 * static_cast<std::size_t>(c.Bodies));
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(Fields(rows[i], ',')[3], std::to_string((i - 1) % c.Bodies + 1)) << rows[i];
        break;
    }
    case CountOutcome::FailsInFirstPass: {
        // Bodies above 4 start massless at the origin; body 4 is massless
        // in the default texts.
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, kInvalid + ".\n");
        EXPECT_EQ(r.Out, kHeader);
        const TProcessResult pixels = RunCli({"--count", c.Text, "--passes", "3", "--pixels"});
        EXPECT_EQ(pixels.Err, kInvalid + ".\n");
        EXPECT_EQ(PlottedBodies(pixels.Out), c.Plotted);
        break;
    }
    case CountOutcome::Refused:
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "A run can take at most 10 bodies, not " + std::to_string(c.Bodies) + ".\n");
        EXPECT_EQ(r.Out, kHeader);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyCount,
    testing::Values(CountCase{"Lowest", "-2147483648", CountOutcome::NoBodies},
                    CountCase{"LowestHexDollar", "$80000000", CountOutcome::NoBodies},
                    CountCase{"LowestHex0x", "0x80000000", CountOutcome::NoBodies},
                    CountCase{"NegatedHex", "-$7FFFFFFF", CountOutcome::NoBodies},
                    CountCase{"MinusOneHex", "$FFFFFFFF", CountOutcome::NoBodies},
                    CountCase{"MinusOne", "-1", CountOutcome::NoBodies},
                    CountCase{"Zero", "0", CountOutcome::NoBodies},
                    CountCase{"MinusZero", "-0", CountOutcome::NoBodies},
                    CountCase{"ZeroHex", "x0", CountOutcome::NoBodies},
                    CountCase{"One", "1", CountOutcome::FailsInFirstPass},
                    CountCase{"Two", "2", CountOutcome::Runs, 2},
                    CountCase{"Three", "3", CountOutcome::Runs, 3},
                    CountCase{"ThreeWithLeadingBlanks", "  3", CountOutcome::Runs, 3},
                    CountCase{"ThreeWithPlus", "+3", CountOutcome::Runs, 3},
                    CountCase{"ThreeHexDollar", "$3", CountOutcome::Runs, 3},
                    CountCase{"ThreeHex0x", "0x3", CountOutcome::Runs, 3},
                    CountCase{"ThreeHexX", "X03", CountOutcome::Runs, 3},
                    CountCase{"Four", "4", CountOutcome::FailsInFirstPass, 0, "1:1"},
                    CountCase{"Five", "5", CountOutcome::FailsInFirstPass},
                    CountCase{"Six", "6", CountOutcome::FailsInFirstPass},
                    CountCase{"Seven", "7", CountOutcome::FailsInFirstPass},
                    CountCase{"Eight", "8", CountOutcome::FailsInFirstPass},
                    CountCase{"Nine", "9", CountOutcome::FailsInFirstPass},
                    CountCase{"Ten", "10", CountOutcome::FailsInFirstPass},
                    CountCase{"TenHex", "$A", CountOutcome::FailsInFirstPass},
                    CountCase{"Eleven", "11", CountOutcome::Refused, 11},
                    CountCase{"ElevenHex", "0xb", CountOutcome::Refused, 11},
                    CountCase{"Highest", "2147483647", CountOutcome::Refused, 2147483647},
                    CountCase{"HighestHex", "$7FFFFFFF", CountOutcome::Refused, 2147483647}),
    CaseName<CountCase>);

// Bad options and option values end the program before any run.
struct OptionCase {
    const char* Name;
    Args Arguments;
};

void PrintTo(const OptionCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class BadOption : public testing::TestWithParam<OptionCase> {};

TEST_P(BadOption, ExitsWithStatusTwoAndAUsageLine)
{
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, GetParam().Arguments);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    const std::vector<std::string> lines = Lines(r.Err);
    ASSERT_EQ(lines.size(), 2u) << r.Err;
    EXPECT_EQ(lines[0].rfind("trajectories-run: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("usage: trajectories-run ", 0), 0u) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, BadOption,
                         testing::Values(OptionCase{"UnknownOption", {"--bogus"}},
                                         OptionCase{"UnknownBodyNumber", {"--x5", "1"}},
                                         OptionCase{"PositionalArgument", {"3"}},
                                         OptionCase{"MissingFieldText", {"--count"}},
                                         OptionCase{"MissingPasses", {"--passes"}},
                                         OptionCase{"ZeroPasses", {"--passes", "0"}},
                                         OptionCase{"NegativePasses", {"--passes", "-1"}},
                                         OptionCase{"PassesNotANumber", {"--passes", "ten"}},
                                         OptionCase{"PassesWithBlank", {"--passes", "3 "}},
                                         OptionCase{"PassesBeyond64Bits", {"--passes", "99999999999999999999"}},
                                         OptionCase{"ZeroEvery", {"--every", "0"}},
                                         OptionCase{"FractionalHoldAfter", {"--hold-after", "1.5"}},
                                         OptionCase{"SizeWithoutHeight", {"--size", "100"}},
                                         OptionCase{"SizeZeroWidth", {"--size", "0x10"}},
                                         OptionCase{"SizeBeyond32Bits", {"--size", "3000000000x10"}},
                                         OptionCase{"EmptySeparator", {"--decimal-separator", ""}}),
                         CaseName<OptionCase>);

}  // namespace
