/*
 * Forms the text of a run's summary and the line that describes an event. The kSummary table pairs
 * each JSON key with a function that takes its value from a TRunSummary, and SummaryText passes
 * the table to JsonObject. Values that are objects themselves are put together by the small
 * helpers ahead of the table and returned as TJsonText. The summary must be complete before
 * SummaryText is called, since nothing here fills in a value that is still at its default.
 */
#include "cli/analysis_writers.h"

#include "analysis/records.h"
#include "numeric/quiet_flags.h"
#include "text/json_string.h"

#ifndef TRAJECTORIES_VERSION
// Used when the build defines no version; the summary's `version` then reads "unknown".
#define TRAJECTORIES_VERSION "unknown"
#endif

namespace {

// The keys follow the order of the Fields table, while the texts are stored by field number,
// counted from 1: the field with Number 1 has its text in s.Fields[0]. Adding 2 to Option skips
// the leading dashes of the option name.
TJsonText FieldsObject(const TRunSummary& s)
{
    std::string object = "{";
    for (int n = 0; n < FieldCount; ++n)
        object += std::string(n == 0 ? "" : ",") + JsonQuoted(Fields[n].Option + 2) + ":" +
                  JsonQuoted(s.Fields[Fields[n].Number - 1]);
    return {object + "}"};
}

// Types that never occurred are written too, with 0, so a reader finds the same keys in every
// summary. s.Events must be indexed in the order of EventTypes. The names go between quotes
// without escaping, so they must hold no character that JSON escapes.
TJsonText EventsObject(const TRunSummary& s)
{
    std::string object = "{";
    for (int n = 0; n < EventTypeCount; ++n)
        object +=
            std::string(n == 0 ? "" : ",") + "\"" + EventTypeName(EventTypes[n]) + "\":" + std::to_string(s.Events[n]);
    return {object + "}"};
}

// Gives EndedJson the signature the table needs, which takes the whole summary. Ended has to be
// decided before the summary is written.
TJsonText EndedObject(const TRunSummary& s) { return EndedJson(s.Ended); }

// An ending by overflow at pass 12 gives {"by":"overflow","pass":12}; an ending by an event adds
// that event as a nested object.
TJsonText MegnoEndedObject(const TRunSummary& s)
{
    // A JSON null, without quotes: the indicator followed the run to its end.
    if (!s.MegnoEnding) return {"null"};
    const TMegnoEnding& e = *s.MegnoEnding;
    std::string object = "{\"by\":" + JsonQuoted(MegnoEndingName(e)) + ",\"pass\":" + JsonCell(e.Pass);
    // EventColumns also describes the lines of `--events`, so an event has the same keys in both
    // places.
    if (e.Event) object += ",\"event\":" + JsonObject(EventColumns(), *e.Event);
    return {object + "}"};
}

// Before the first pass there is no step, and before the set-up no
// energy: null.
constexpr TColumn<TRunSummary> kSummary[] = {
    {"version", nullptr, "", "the program's version",
     [](const TRunSummary&) { return std::string(TRAJECTORIES_VERSION); }},
    {.Name = "fields",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "the 30 field texts the run read, by the runner's option names",
     .Value = FieldsObject,
     .BreakBefore = true},
    {.Name = "decimal_separator",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "the separator the texts were read with",
     .Value = [](const TRunSummary& s) { return s.Separator; },
     .BreakBefore = true},
    {.Name = "newtonian",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "whether the run had rs = 0 for every pair",
     .Value = [](const TRunSummary& s) { return s.Newtonian; },
     .BreakBefore = true},
    {.Name = "passes",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "the passes the run completed",
     .Value = [](const TRunSummary& s) { return s.Passes; },
     .BreakBefore = true},
    {"passes_asked", nullptr, "", "the --passes given, else null", [](const TRunSummary& s) { return s.PassesAsked; }},
    {"final_t", nullptr, "T", "simulated time at the end", [](const TRunSummary& s) { return s.FinalT; }},
    {"smallest_step", nullptr, "T", "the smallest step a pass took",
     [](const TRunSummary& s) { return s.SmallestStep.value_or(Absent); }},
    {"largest_step", nullptr, "T", "the largest step a pass took",
     [](const TRunSummary& s) { return s.LargestStep.value_or(Absent); }},
    {.Name = "E0",
     .Label = nullptr,
     .Unit = "M L²/T²",
     .Meaning = "the energy after the set-up",
     .Value = [](const TRunSummary& s) { return s.E0; },
     .BreakBefore = true},
    {"final_E", nullptr, "M L²/T²", "the energy at the last sampled pass; null after an error",
     [](const TRunSummary& s) { return s.FinalE; }},
    {"largest_abs_dE", nullptr, "1", "the largest |dE| over every pass, whatever --every is",
     [](const TRunSummary& s) { return s.LargestDE; }},
    {"largest_abs_dP", nullptr, "1", "the largest |dP| over every pass, whatever --every is",
     [](const TRunSummary& s) { return s.LargestDP; }},
    {"largest_abs_dL", nullptr, "1", "the largest |dL| over every pass, whatever --every is",
     [](const TRunSummary& s) { return s.LargestDL; }},
    {.Name = "events",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "the events of the run, counted by type",
     .Value = EventsObject,
     .BreakBefore = true},
    {.Name = "ended",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "how the run ended, by: normally, output_lost (with the first file not written in full), error "
                "(with its message), stop_event (with the event), signal (with its name) or interrupted (Ctrl+C in "
                "Python)",
     .Value = EndedObject,
     .BreakBefore = true},
    {.Name = "wall_seconds",
     .Label = nullptr,
     .Unit = "s",
     .Meaning = "the run's wall time",
     .Value = [](const TRunSummary& s) { return s.WallSeconds; },
     .BreakBefore = true},
    {.Name = "megno",
     .Label = nullptr,
     .Unit = "1",
     .Meaning = "--megno: MEGNO Y at the last pass the indicator followed; null before the first pass",
     .Value = [](const TRunSummary& s) { return s.MegnoValues.Megno; },
     .Optional = true,
     .BreakBefore = true},
    {"mean_megno", nullptr, "1", "--megno: its running mean <Y> there",
     [](const TRunSummary& s) { return s.MegnoValues.MeanMegno; }, true},
    {"lcn", nullptr, "1/T", "--megno: the Lyapunov characteristic number there",
     [](const TRunSummary& s) { return s.MegnoValues.Lcn; }, true},
    {.Name = "megno_ended",
     .Label = nullptr,
     .Unit = "",
     .Meaning = "--megno: null while the indicator followed the whole run, else what ended it, by: escape, plunge "
                "or capture (with the pass and the event) or overflow (with the pass)",
     .Value = MegnoEndedObject,
     .Optional = true},
};

}  // namespace

std::string EventDescription(const TEvent& e)
{
    const std::string who = e.J == 0 ? " of body " + std::to_string(e.I) + " from the others"
                                     : " of bodies " + std::to_string(e.I) + " and " + std::to_string(e.J);
    const std::string what =
        std::string(EventTypeName(e.Type)) + who + " at t=" + CsvNumber(e.T) + ", r=" + CsvNumber(e.R);
    // Other types are complete at this point; just a stall goes on to say what it followed.
    if (e.Type != TEventType::Stall) return what;
    // Named after a pair inside its plunge radius, r - rs < rs / 1000, when there is one.
    const bool afterPlunge = IsFormed(e.ROverRs) && e.ROverRs < 1.001L;
    // IsFormed is tested first, so an absent ratio counts as no plunge. A pair at r = 1.0005 rs is
    // reported as stalled after a plunge, one at 1.002 rs as a plain stall.
    return what + (afterPlunge ? ": time has stalled after a plunge" : ": time has stalled");
}

// kSummary has static storage, so the returned table can be kept for as long as the program runs.
TRecordTable<TRunSummary> SummaryColumns() { return kSummary; }

std::string SummaryText(const TRunSummary& s)
{
    // The columns marked Optional are the `--megno` entries. Without that option their keys are
    // left out altogether, which keeps a null in them for an indicator that ran but has no value,
    // or was not ended early.
    return JsonObject(SummaryColumns(), s, TJsonLines::Several,
                      s.Megno ? TOptionalColumns::Written : TOptionalColumns::Left) +
           "\n";
}
