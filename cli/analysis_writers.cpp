#include "cli/analysis_writers.h"

#include "analysis/quiet_flags.h"
#include "analysis/records.h"
#include "text/json_string.h"
#include "text/number_format.h"

#ifndef TRAJECTORIES_VERSION
#define TRAJECTORIES_VERSION "unknown"
#endif

namespace {

std::string Json(Extended v) { return JsonNumber(v); }

}  // namespace

std::string EventDescription(const TEvent& e)
{
    const std::string who = e.J == 0 ? " of body " + std::to_string(e.I) + " from the others"
                                     : " of bodies " + std::to_string(e.I) + " and " + std::to_string(e.J);
    const std::string what =
        std::string(EventTypeName(e.Type)) + who + " at t=" + CsvNumber(e.T) + ", r=" + CsvNumber(e.R);
    if (e.Type != TEventType::Stall) return what;
    // Named after a pair inside its plunge radius, r - rs < rs / 1000, when there is one.
    const bool afterPlunge = IsFormed(e.ROverRs) && e.ROverRs < 1.001L;
    return what + (afterPlunge ? ": time has stalled after a plunge" : ": time has stalled");
}

std::string SummaryText(const TRunSummary& s)
{
    auto optional = [](const std::optional<Extended>& v) { return v ? Json(*v) : std::string("null"); };
    std::string text = "{\"version\":" + JsonQuoted(TRAJECTORIES_VERSION) + ",\n \"fields\":{";
    for (int n = 0; n < FieldCount; ++n)
        text += std::string(n == 0 ? "" : ",") + JsonQuoted(Fields[n].Option + 2) + ":" +
                JsonQuoted(s.Fields[Fields[n].Number - 1]);
    text += "},\n \"decimal_separator\":" + JsonQuoted(s.Separator) +
            ",\n \"newtonian\":" + (s.Newtonian ? "true" : "false") + ",\n";
    text += " \"passes\":" + std::to_string(s.Passes) +
            ",\"passes_asked\":" + (s.PassesAsked ? std::to_string(*s.PassesAsked) : std::string("null")) +
            ",\"final_t\":" + Json(s.FinalT) + ",\"smallest_step\":" + optional(s.SmallestStep) +
            ",\"largest_step\":" + optional(s.LargestStep) + ",\n";
    text += " \"E0\":" + Json(s.E0) + ",\"final_E\":" + Json(s.FinalE) + ",\"largest_abs_dE\":" + Json(s.LargestDE) +
            ",\"largest_abs_dP\":" + Json(s.LargestDP) + ",\"largest_abs_dL\":" + Json(s.LargestDL) + ",\n";
    text += " \"events\":{";
    for (int n = 0; n < EventTypeCount; ++n)
        text +=
            std::string(n == 0 ? "" : ",") + "\"" + EventTypeName(EventTypes[n]) + "\":" + std::to_string(s.Events[n]);
    text += "},\n \"ended\":";
    if (s.Error) text += "{\"by\":\"error\",\"message\":" + JsonQuoted(*s.Error) + "}";
    else if (s.StopEvent) text += "{\"by\":\"stop_event\",\"event\":" + EventRecord(*s.StopEvent) + "}";
    else if (!s.StopSignal.empty()) text += "{\"by\":\"signal\",\"signal\":" + JsonQuoted(s.StopSignal) + "}";
    else text += "{\"by\":\"normally\"}";
    return text + ",\n \"wall_seconds\":" + DoubleFixed(s.WallSeconds, 6) + "}\n";
}
