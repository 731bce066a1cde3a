// How trajectories-run ends when a run fails or an option is bad: what only
// the process adds to the engine's failures. The messages themselves and
// where runs stop are checked in process (tests/run_test.cpp and the routine
// tables).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace {

// A failing run exits with status 1 and its message and a full stop on
// standard error, as the window's error box shows it; what it printed
// before stays, in every output mode.
struct FailureCase {
    const char* Name;
    Args Arguments;
    std::string Message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class RunFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RunFailure, ExitsWithStatusOneAfterTheOutputSoFar)
{
    const FailureCase& c = GetParam();
    const TScriptedFrontEnd inProcess = RunInProcess({c.Arguments, 3});

    const TProcessResult csv = RunCli(With(c.Arguments, {"--passes", "3"}));
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(csv.Err, c.Message + ".\n");
    EXPECT_EQ(csv.Out, kHeader);  // no pass ended

    const TProcessResult pixels = RunCli(With(c.Arguments, {"--passes", "3", "--pixels"}));
    EXPECT_EQ(pixels.Status, 1);
    EXPECT_EQ(pixels.Err, c.Message + ".\n");
    EXPECT_EQ(pixels.Out, PixelLines(inProcess));

    // The read-out as the failed run left it.
    const TProcessResult readout = RunCli(With(c.Arguments, {"--passes", "3", "--readout"}));
    EXPECT_EQ(readout.Status, 1);
    EXPECT_EQ(readout.Err, c.Message + ".\n");
    EXPECT_EQ(readout.Out, ReadoutLines(inProcess));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunFailure,
    testing::Values(
        FailureCase{"FieldThatDoesNotConvert", {"--x1", "0,2"}, "'0,2' is not a valid floating point value"},
        FailureCase{"CountThatDoesNotConvert", {"--count", "3 "}, "'3 ' is not a valid integer value"},
        FailureCase{"TooManyBodies", {"--count", "11"}, "A run can take at most 10 bodies, not 11"},
        FailureCase{"FaultInTheSetUp", {"--count", "2", "--m2", "-1", "--vx1", "1"}, kDivByZero},
        // Body 1's first pixel is drawn before its pair update fails.
        FailureCase{"FaultAfterThePixelOfBodyOne", {"--count", "4"}, kInvalid},
        // Body 1's pixel and read-out, then body 2's pixel, before the
        // pair update after body 2 fails.
        FailureCase{"FaultAfterAReadout",
                    {"--count", "2", "--x1", "-0.5", "--x2", "0.5", "--vy1", "-0.5", "--vy2", "0.5", "--m1", "0.5",
                     "--m2", "0.5"},
                    kInvalid}),
    CaseName<FailureCase>);

// Body 1 drifts outwards 1.1e12 per pass from x = 4.611e16 and passes
// 2^63 x 0.005 = 4.6117e16 in pass 7, after it has moved in that pass.
const Args kDriftsOutOfRange = {"--count", "2",     "--x1", "4.611e16", "--y1", "0",     "--vx1",
                                "1",       "--vy1", "0.5",  "--x2",     "0",    "--vy2", "0"};
constexpr int kDriftPassesCompleted = 6;

TEST(LaterPassFailure, KeepsEveryRowOfTheCompletedPasses)
{
    const TProcessResult failed = RunCli(With(kDriftsOutOfRange, {"--passes", "100000"}));
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Err, kInvalid + ".\n");
    const TProcessResult stopped = RunCli(With(kDriftsOutOfRange, {"--passes", std::to_string(kDriftPassesCompleted)}));
    ASSERT_EQ(stopped.Status, 0) << stopped.Err;
    EXPECT_EQ(failed.Out, stopped.Out);
    EXPECT_EQ(Lines(failed.Out).size(), 1 + 2u * kDriftPassesCompleted);

    const TProcessResult failedPixels = RunCli(With(kDriftsOutOfRange, {"--passes", "100000", "--pixels"}));
    EXPECT_EQ(failedPixels.Status, 1);
    const TProcessResult stoppedPixels =
        RunCli(With(kDriftsOutOfRange, {"--passes", std::to_string(kDriftPassesCompleted), "--pixels"}));
    EXPECT_EQ(failedPixels.Out, stoppedPixels.Out);
}

TEST(LaterPassFailure, EveryKeepsTheLastCompletedPassBeforeTheMessage)
{
    // The rows of passes 4 and 6: pass 6 is the state just before the
    // failing pass moved body 1, not the state that the failure left.
    const TProcessResult all = RunCli(With(kDriftsOutOfRange, {"--passes", "100000"}));
    std::string expected = kHeader;
    for (const std::string& row : Lines(all.Out))
        if (row.starts_with("4,") || row.starts_with("6,")) expected += row + "\n";

    const TProcessResult sparse = RunCli(With(kDriftsOutOfRange, {"--passes", "100000", "--every", "4"}));
    EXPECT_EQ(sparse.Status, 1);
    EXPECT_EQ(sparse.Err, kInvalid + ".\n");
    EXPECT_EQ(sparse.Out, expected);

    // Pass 6 written by --every itself is not written twice.
    const TProcessResult sixth = RunCli(With(kDriftsOutOfRange, {"--passes", "100000", "--every", "3"}));
    std::string expectedSixth = kHeader;
    for (const std::string& row : Lines(all.Out))
        if (row.starts_with("3,") || row.starts_with("6,")) expectedSixth += row + "\n";
    EXPECT_EQ(sixth.Out, expectedSixth);
}

// Bad options and option values end the program before any run: status
// 2, a line naming the fault and the usage line, nothing on standard output.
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

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOption,
    testing::Values(OptionCase{"UnknownOption", {"--bogus"}}, OptionCase{"UnknownBodyNumber", {"--x5", "1"}},
                    OptionCase{"PositionalArgument", {"3"}}, OptionCase{"MissingFieldText", {"--count"}},
                    OptionCase{"MissingPasses", {"--passes"}}, OptionCase{"ZeroPasses", {"--passes", "0"}},
                    OptionCase{"NegativePasses", {"--passes", "-1"}},
                    OptionCase{"PassesNotANumber", {"--passes", "ten"}},
                    OptionCase{"PassesWithBlank", {"--passes", "3 "}},
                    OptionCase{"PassesBeyond64Bits", {"--passes", "99999999999999999999"}},
                    OptionCase{"ZeroEvery", {"--every", "0"}},
                    OptionCase{"FractionalHoldAfter", {"--hold-after", "1.5"}},
                    OptionCase{"SizeWithoutHeight", {"--size", "100"}}, OptionCase{"SizeZeroWidth", {"--size", "0x10"}},
                    OptionCase{"SizeBeyond32Bits", {"--size", "3000000000x10"}},
                    OptionCase{"EmptyPictureName", {"--png", ""}}, OptionCase{"EmptyFilmFolder", {"--frames", ""}}),
    CaseName<OptionCase>);

// A separator must be one character that no number can contain (the rule's
// table is in convert_test); anything else would change what the texts
// mean ("5" would read 0,2 as 52).
class BadSeparator : public testing::TestWithParam<std::string> {};

TEST_P(BadSeparator, IsAUsageError)
{
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, {"--decimal-separator", GetParam(), "--passes", "1"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    const std::vector<std::string> lines = Lines(r.Err);
    ASSERT_EQ(lines.size(), 2u) << r.Err;
    EXPECT_EQ(lines[0],
              "trajectories-run: --decimal-separator needs one character that cannot be part of a "
              "number, not '" +
                  GetParam() + "'");
    EXPECT_EQ(lines[1].rfind("usage: trajectories-run ", 0), 0u) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSeparator,
                         testing::Values("", "5", "ab", "e", "-", "x", "$", "\xed\xa0\x80" /* a surrogate */,
                                         "\xe0\x80\xae" /* "." overlong */, "\xc2\x85" /* NEXT LINE */,
                                         "\xe2\x80\xa8" /* LINE SEPARATOR */, "\xc2\xa0" /* NO-BREAK SPACE */));

}  // namespace

namespace {

// A refused value is quoted as its first 60 characters and "…", so that one
// value of 100 000 characters does not make a message of 100 000 characters;
// a value of 60 characters is quoted whole, and no UTF-8 character is cut.
struct LongValueCase {
    const char* Name;
    Args Arguments;    // "LONG" stands for the value
    std::string Line;  // the first line of standard error, "Q" for the abridged value
    int Status;
};

void PrintTo(const LongValueCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

const std::string kLong(100000, 'q');
const std::string kQuoted = std::string(60, 'q') + "\xe2\x80\xa6";

class LongValue : public testing::TestWithParam<LongValueCase> {};

TEST_P(LongValue, IsQuotedAbridged)
{
    const LongValueCase& c = GetParam();
    Args args = {"--quiet"};
    for (std::string a : c.Arguments) {
        if (const std::size_t at = a.find("LONG"); at != std::string::npos) a.replace(at, 4, kLong);
        args.push_back(a);
    }
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, args);
    EXPECT_EQ(r.Status, c.Status);
    std::string line = c.Line;
    if (const std::size_t q = line.find('Q'); q != std::string::npos) line.replace(q, 1, kQuoted);
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), line);
    EXPECT_LT(r.Err.size(), 2000u);
}

const std::string kNeeds = "trajectories-run: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, LongValue,
    testing::Values(
        LongValueCase{"Passes", {"--passes", "LONG"}, kNeeds + "--passes needs a positive whole number, not 'Q'", 2},
        LongValueCase{"Every", {"--every", "LONG"}, kNeeds + "--every needs a positive whole number, not 'Q'", 2},
        LongValueCase{"EscapeRadius",
                      {"--escape-radius", "LONG", "--events", "/dev/null"},
                      kNeeds + "--escape-radius needs a positive number such as 2 or 0.25, not 'Q'",
                      2},
        LongValueCase{"Separator",
                      {"--decimal-separator", "LONG"},
                      kNeeds + "--decimal-separator needs one character that cannot be part of a number, not 'Q'",
                      2},
        LongValueCase{"Size", {"--size", "LONG"}, kNeeds + "--size needs WxH, not 'Q'", 2},
        LongValueCase{"Centre",
                      {"--centre", "LONG", "--pixels"},
                      kNeeds + "--centre needs X,Y such as 0.5,-1 (a full stop in the numbers), not 'Q'",
                      2},
        LongValueCase{
            "StopOn", {"--stop-on", "LONG", "--events", "/dev/null"}, kNeeds + "--stop-on knows no event type 'Q'", 2},
        LongValueCase{
            "UnknownOption", {"--LONG"}, kNeeds + "unknown option '--" + std::string(58, 'q') + "\xe2\x80\xa6'", 2},
        LongValueCase{"Preset", {"--preset", "LONG"}, kNeeds + "no built-in set-up 'Q' (--list-presets lists them)", 2},
        LongValueCase{"FieldText", {"--x1", "LONG", "--passes", "1"}, "'Q' is not a valid floating point value.", 1},
        LongValueCase{"SixtyCharacters",
                      {"--passes", std::string(60, 'q')},
                      kNeeds + "--passes needs a positive whole number, not '" + std::string(60, 'q') + "'",
                      2},
        LongValueCase{
            "TwoByteCharacters",
            {"--passes", std::string(59, 'q') + "\xc3\xa9\xc3\xa9\xc3\xa9"},
            kNeeds + "--passes needs a positive whole number, not '" + std::string(59, 'q') + "\xc3\xa9\xe2\x80\xa6'",
            2},
        LongValueCase{
            "StrayBytes",
            {"--passes", std::string(59, 'q') + "\xff\xff\xff"},
            kNeeds + "--passes needs a positive whole number, not '" + std::string(59, 'q') + "\xff\xe2\x80\xa6'",
            2}),
    CaseName<LongValueCase>);

}  // namespace
