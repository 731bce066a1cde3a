#include "cli/analysis_writers.h"

#include <cinttypes>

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
    return std::string(EventTypeName(e.Type)) + " of bodies " + std::to_string(e.I) + " and " + std::to_string(e.J) +
           " at t=" + CsvNumber(e.T) + ", r=" + CsvNumber(e.R);
}

void WriteSummary(std::FILE* out, const TRunSummary& s)
{
    auto optional = [](const std::optional<Extended>& v) { return v ? Json(*v) : std::string("null"); };
    std::fprintf(out, "{\"version\":%s,\n \"fields\":{", JsonQuoted(TRAJECTORIES_VERSION).c_str());
    for (int n = 0; n < FieldCount; ++n)
        std::fprintf(out, "%s%s:%s", n == 0 ? "" : ",", JsonQuoted(Fields[n].Option + 2).c_str(),
                     JsonQuoted(s.Fields[Fields[n].Number - 1]).c_str());
    std::fprintf(out, "},\n \"decimal_separator\":%s,\n \"newtonian\":%s,\n", JsonQuoted(s.Separator).c_str(),
                 s.Newtonian ? "true" : "false");
    std::fprintf(out, " \"passes\":%" PRId64 ",\"final_t\":%s,\"smallest_step\":%s,\"largest_step\":%s,\n", s.Passes,
                 Json(s.FinalT).c_str(), optional(s.SmallestStep).c_str(), optional(s.LargestStep).c_str());
    std::fprintf(out, " \"E0\":%s,\"final_E\":%s,\"largest_abs_dE\":%s,\"largest_abs_dP\":%s,\"largest_abs_dL\":%s,\n",
                 Json(s.E0).c_str(), Json(s.FinalE).c_str(), Json(s.LargestDE).c_str(), Json(s.LargestDP).c_str(),
                 Json(s.LargestDL).c_str());
    std::fputs(" \"events\":{", out);
    for (int n = 0; n < EventTypeCount; ++n)
        std::fprintf(out, "%s\"%s\":%" PRId64, n == 0 ? "" : ",", EventTypeName(EventTypes[n]), s.Events[n]);
    std::fputs("},\n \"ended\":", out);
    if (s.Error)
        std::fprintf(out, "{\"by\":\"error\",\"message\":%s}", JsonQuoted(*s.Error).c_str());
    else if (s.StopEvent)
        std::fprintf(out, "{\"by\":\"stop_event\",\"event\":%s}", EventRecord(*s.StopEvent).c_str());
    else
        std::fputs("{\"by\":\"normally\"}", out);
    std::fprintf(out, ",\n \"wall_seconds\":%s}\n", DoubleFixed(s.WallSeconds, 6).c_str());
}
