// The summary's table: each entry takes its value from the right place of
// the run's summary, on the lines the runner has always written. Every
// value differs, so that an entry wired to another shows.
#include <gtest/gtest.h>

#include <string>

#include "cli/analysis_writers.h"

namespace {

TRunSummary FilledSummary()
{
    TRunSummary s;
    for (int n = 0; n < FieldCount; ++n) s.Fields[n] = "f" + std::to_string(n + 1);
    s.Separator = ",";
    s.Newtonian = true;
    s.Passes = 300;
    s.PassesAsked = 400;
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
    EXPECT_EQ(text.rfind("{\"version\":\"", 0), 0u) << text;
    std::string fields;
    for (int n = 0; n < FieldCount; ++n)
        fields += std::string(n ? "," : "") + "\"" + (Fields[n].Option + 2) + "\":\"f" +
                  std::to_string(Fields[n].Number) + "\"";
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
    s.PassesAsked.reset(), s.SmallestStep.reset(), s.LargestStep.reset();
    s.FinalE = Absent;
    s.Error = "Floating point \"overflow\"";
    const std::string failed = SummaryText(s);
    EXPECT_NE(failed.find("\"passes_asked\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\"smallest_step\":null,\"largest_step\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\"final_E\":null,"), std::string::npos) << failed;
    EXPECT_NE(failed.find(" \"ended\":{\"by\":\"error\",\"message\":\"Floating point \\\"overflow\\\"\"},\n"),
              std::string::npos)
        << failed;

    s.Error.reset();
    s.StopEvent = TEvent{TEventType::Plunge, 77, 0.75L, 1, 2, 0.5L, 1.5L};
    EXPECT_NE(SummaryText(s).find(" \"ended\":{\"by\":\"stop_event\",\"event\":{\"t\":0.75,\"pass\":77,\"type\":"
                                  "\"plunge\",\"i\":1,\"j\":2,\"r\":0.5,\"r_over_rs\":1.5}},\n"),
              std::string::npos);
    s.StopEvent.reset();
    s.StopSignal = "SIGTERM";
    EXPECT_NE(SummaryText(s).find(" \"ended\":{\"by\":\"signal\",\"signal\":\"SIGTERM\"},\n"), std::string::npos);
}

}  // namespace
