// The summary's table: each entry takes its value from the right place of
// the run's summary, on the lines the runner has always written. Every
// value differs, so that an entry wired to another shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/analysis_writers.h"
#include "cli/run_ending.h"
#include "cli_support.h"

namespace {

// Builds the baseline that each summary test starts from and then alters. Ended is left as
// constructed, and the first test expects that to read as "normally".
TRunSummary FilledSummary()
{
    TRunSummary s;
    // Slot n holds "f" and n + 1, while the expected text is built from Fields[n].Number. The two
    // agree only while the option table is numbered from 1 in slot order.
    for (int n = 0; n < FieldCount; ++n) s.Fields[n] = "f" + std::to_string(n + 1);
    // A comma rather than a point, so the test also shows that the separator is merely recorded:
    // the numbers in the expected text keep their decimal point.
    s.Separator = ",";
    s.Newtonian = true;
    s.Passes = 300;
    s.PassesAsked = 400;
    // These fractions are sums of powers of two, so they are held exactly and their decimal text
    // has no rounding tail; 0.0009765625 is 2 to the power -10.
    s.FinalT = 0.5L;
    s.SmallestStep = 0.125L, s.LargestStep = 0.25L;
    s.E0 = -1.5L, s.FinalE = -1.25L;
    s.LargestDE = 0.0009765625L, s.LargestDP = 0.001953125L, s.LargestDL = 0.00390625L;
    s.Events = {1, 2, 3, 4, 5, 6};
    s.WallSeconds = 1.25;
    return s;
}

// What follows the version's line.
std::string AfterVersion(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(SummaryRecord, EachEntryFromItsValueOnItsLine)
{
    const TRunSummary s = FilledSummary();
    const std::string text = SummaryText(s);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The version itself is not compared, which keeps the test valid when it changes.
    EXPECT_EQ(text.rfind("{\"version\":\"", 0), 0u) << text;
    std::string fields;
    // Adding 2 to the option's pointer skips its first two characters, and what remains is the
    // key. Each entry but the first is preceded by a comma.
    for (int n = 0; n < FieldCount; ++n)
        fields += std::string(n ? "," : "") + "\"" + (Fields[n].Option + 2) + "\":\"f" +
                  std::to_string(Fields[n].Number) + "\"";
    // The rest is compared whole, so the order of entries, the line breaks and the leading spaces
    // are all fixed. The wall time has six decimals, 1.25 giving 1.250000, unlike the other
    // numbers.
    EXPECT_EQ(
        AfterVersion(text),
        " \"fields\":{" + fields +
            "},\n"
            " \"decimal_separator\":\",\",\n"
            " \"newtonian\":true,\n"
            " \"passes\":300,\"passes_asked\":400,\"final_t\":0.5,\"smallest_step\":0.125,\"largest_step\":0.25,\n"
            " \"E0\":-1.5,\"final_E\":-1.25,\"largest_abs_dE\":0.0009765625,\"largest_abs_dP\":0.001953125,"
            "\"largest_abs_dL\":0.00390625,\n"
            " \"events\":{\"close_approach\":1,\"isco\":2,\"capture\":3,\"plunge\":4,\"escape\":5,\"stall\":6},\n"
            " \"ended\":{\"by\":\"normally\"},\n"
            " \"wall_seconds\":1.250000}\n");
}

TEST(SummaryRecord, SaysHowTheRunEndedAndWhatItHasNot)
{
    TRunSummary s = FilledSummary();
    // Empty optionals must come out as null with their keys kept, so a reader of the summary finds
    // the same entries in every run.
    s.PassesAsked.reset(), s.SmallestStep.reset(), s.LargestStep.reset();
    // FinalE has no optional to reset; the value Absent marks it as missing and must also be
    // written as null.
    s.FinalE = Absent;
    // The quotes in the message check the escaping: each must appear in the JSON with a backslash
    // before it.
    s.Error = "Floating point \"overflow\"";
    TEndFacts failure;
    failure.Error = s.Error;
    s.Ended = EndingOf(failure);
    const std::string failed = SummaryText(s);
    EXPECT_NE(failed.find("\"passes_asked\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\"smallest_step\":null,\"largest_step\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\"final_E\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find(" \"ended\":{\"by\":\"error\",\"message\":\"Floating point \\\"overflow\\\"\"},\n"),
              std::string::npos)
        << failed;
}

// Every way a run ends, alone and together with the others that can come
// at the same pass: the summary's "ended" and the exit status, from one rule.
struct EndingCase {
    const char* Name;
    TEndFacts Facts;
    // The exact JSON value of "ended", without the comma that follows it in the summary.
    const char* Ended;
    // For a signal this is 128 plus its number: 2 gives 130, 15 gives 143 and 1 gives 129.
    int Status;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.Name; }

class Ending : public testing::TestWithParam<EndingCase> {};

// EndingOf is called once and its result feeds both the text and the exit status, so the two
// cannot be checked against different endings.
TEST_P(Ending, GivesTheSummaryAndTheStatusTheSameAnswer)
{
    TRunSummary s = FilledSummary();
    s.Ended = EndingOf(GetParam().Facts);
    const std::string text = SummaryText(s);
    // The key before and the comma and line break after pin the whole value; an ending with extra
    // members would not match.
    EXPECT_NE(text.find(std::string(" \"ended\":") + GetParam().Ended + ",\n"), std::string::npos) << text;
    EXPECT_EQ(ExitStatusOf(s.Ended), GetParam().Status);
}

// Packs one row of the table into the facts of a run's end. An empty optional, false or signal 0
// means that this cause did not occur.
TEndFacts Facts(std::optional<std::string> lost, std::optional<std::string> error, bool event, int signal,
                bool interrupted)
{
    TEndFacts f;
    f.LostFile = std::move(lost);
    f.Error = std::move(error);
    if (event) f.StopEvent = TEvent{TEventType::Plunge, 77, 0.75L, 1, 2, 0.5L, 1.5L};
    f.StopSignal = signal;
    f.Interrupted = interrupted;
    return f;
}

// The JSON of the event that Facts builds when its event flag is set. Change the two together:
// pass 77, time 0.75, bodies 1 and 2, distances 0.5 and 1.5.
const char* const kPlunge =
    "{\"by\":\"stop_event\",\"event\":{\"t\":0.75,\"pass\":77,\"type\":\"plunge\",\"i\":1,"
    "\"j\":2,\"r\":0.5,\"r_over_rs\":1.5}}";

// The combined rows fix the precedence: a lost output beats everything, an error beats a signal,
// and a stop event beats a signal. An interruption without a signal number shares status 130 with
// SIGINT but is reported differently.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    testing::Values(
        EndingCase{"Normally", Facts({}, {}, false, 0, false), "{\"by\":\"normally\"}", 0},
        EndingCase{"OutputLost", Facts("e.csv", {}, false, 0, false), "{\"by\":\"output_lost\",\"file\":\"e.csv\"}", 4},
        EndingCase{"OutputLostOutranksAll", Facts("/dev/full", "Floating point overflow", true, 15, true),
                   "{\"by\":\"output_lost\",\"file\":\"/dev/full\"}", 4},
        EndingCase{"Error", Facts({}, "Floating point overflow", false, 0, false),
                   "{\"by\":\"error\",\"message\":\"Floating point overflow\"}", 1},
        EndingCase{"ErrorOutranksASignal", Facts({}, "Floating point overflow", false, 2, false),
                   "{\"by\":\"error\",\"message\":\"Floating point overflow\"}", 1},
        EndingCase{"StopEvent", Facts({}, {}, true, 0, false), kPlunge, 3},
        EndingCase{"StopEventOutranksASignalAtItsPass", Facts({}, {}, true, 2, false), kPlunge, 3},
        EndingCase{"Sigint", Facts({}, {}, false, 2, false), "{\"by\":\"signal\",\"signal\":\"SIGINT\"}", 130},
        EndingCase{"Sigterm", Facts({}, {}, false, 15, false), "{\"by\":\"signal\",\"signal\":\"SIGTERM\"}", 143},
        EndingCase{"Sighup", Facts({}, {}, false, 1, false), "{\"by\":\"signal\",\"signal\":\"SIGHUP\"}", 129},
        EndingCase{"InterruptedInPython", Facts({}, {}, false, 0, true), "{\"by\":\"interrupted\"}", 130}),
    CaseName<EndingCase>);

// A sweep keeps the jobs whose runs ended for good, and runs the others again.
TEST(EndingStatus, IsFinalForTheEndingsThatARunAgainWouldRepeat)
{
    // These are the statuses of a normal end, an error and a stop event in the table above.
    for (const int status : {0, 1, 3}) EXPECT_TRUE(ExitStatusIsFinal(status)) << status;
    // A lost output (4) and the signal statuses are not final. 137 is 128 + 9, a run ended by
    // SIGKILL.
    for (const int status : {2, 4, 129, 130, 143, 137, 127, -1}) EXPECT_FALSE(ExitStatusIsFinal(status)) << status;
}

}  // namespace
