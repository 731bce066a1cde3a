#include "cli/analysis_writers.h"

#include <cinttypes>

#include "analysis/quiet_flags.h"

#ifndef TRAJECTORIES_VERSION
#define TRAJECTORIES_VERSION "unknown"
#endif

namespace {

constexpr Extended DegreesPerRadianExact = 180 / Pi;

std::string Number(Extended v, const char* absent)
{
    if (!IsFormed(v)) return absent;
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", v);
    return text;
}

std::string Csv(Extended v) { return Number(v, "—"); }
std::string Json(Extended v) { return Number(v, "null"); }

std::string JsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void Row(std::FILE* out, std::initializer_list<std::string> cells)
{
    bool first = true;
    for (const std::string& cell : cells) {
        if (!first) std::fputc(',', out);
        std::fputs(cell.c_str(), out);
        first = false;
    }
    std::fputc('\n', out);
}

std::string Whole(std::int64_t n) { return std::to_string(n); }

}  // namespace

void WriteDiagnosticsHeader(std::FILE* out) { std::fputs("pass,t,E,dE,Px,Py,Pz,dP,Lx,Ly,Lz,dL\n", out); }

void WriteDiagnosticsRow(std::FILE* out, std::int64_t pass, Extended t, const TConservedSample& s)
{
    const TConserved& c = s.Now;
    Row(out, {Whole(pass), Csv(t), Csv(c.E), Csv(s.Errors.dE), Csv(c.PX), Csv(c.PY), Csv(c.PZ), Csv(s.Errors.dP),
              Csv(c.LX), Csv(c.LY), Csv(c.LZ), Csv(s.Errors.dL)});
}

void WritePairsHeader(std::FILE* out) { std::fputs("pass,t,i,j,r,r_over_rs,rs,eps,ell,rp,ra,a_aps,e_aps,a,e,inc\n", out); }

void WritePairRow(std::FILE* out, std::int64_t pass, Extended t, const TPairPhysics& p)
{
    Row(out, {Whole(pass), Csv(t), Whole(p.I), Whole(p.J), Csv(p.R), Csv(p.ROverRs), Csv(p.Rs), Csv(p.Eps), Csv(p.Ell),
              Csv(p.Rp), Csv(p.Ra), Csv(p.ApsA), Csv(p.ApsE), Csv(p.KeplerA), Csv(p.KeplerE), Csv(p.Inclination)});
}

void WritePrecessionHeader(std::FILE* out)
{
    std::fputs("i,j,n,t,dpomega_deg,Tr,predicted_deg,predicted_Tr,farfield_deg,gr1pn_deg\n", out);
}

void WritePrecessionRow(std::FILE* out, const TRadialPeriod& p)
{
    auto degrees = [](Extended radians) { return Csv(radians * DegreesPerRadianExact); };
    Row(out, {Whole(p.I), Whole(p.J), Whole(p.Measured.N), Csv(p.Measured.T), degrees(p.Measured.Angle),
              Csv(p.Measured.Period), degrees(p.Predicted.Angle), Csv(p.Predicted.Period), degrees(p.FarField),
              degrees(p.FirstOrder)});
}

namespace {

std::string EventJson(const TEvent& e)
{
    return "{\"t\":" + Json(e.T) + ",\"pass\":" + Whole(e.Pass) + ",\"type\":\"" + EventTypeName(e.Type) +
           "\",\"i\":" + Whole(e.I) + ",\"j\":" + Whole(e.J) + ",\"r\":" + Json(e.R) +
           ",\"r_over_rs\":" + Json(e.ROverRs) + "}";
}

}  // namespace

void WriteEventLine(std::FILE* out, const TEvent& e) { std::fprintf(out, "%s\n", EventJson(e).c_str()); }

std::string EventDescription(const TEvent& e)
{
    return std::string(EventTypeName(e.Type)) + " of bodies " + std::to_string(e.I) + " and " + std::to_string(e.J) +
           " at t=" + Csv(e.T) + ", r=" + Csv(e.R);
}

void WriteSummary(std::FILE* out, const TRunSummary& s)
{
    auto optional = [](const std::optional<Extended>& v) { return v ? Json(*v) : std::string("null"); };
    std::fprintf(out, "{\"version\":%s,\n \"fields\":{", JsonText(TRAJECTORIES_VERSION).c_str());
    for (int n = 0; n < FieldCount; ++n)
        std::fprintf(out, "%s%s:%s", n == 0 ? "" : ",", JsonText(Fields[n].Option + 2).c_str(),
                     JsonText(s.Fields[Fields[n].Number - 1]).c_str());
    std::fprintf(out, "},\n \"decimal_separator\":%s,\n \"newtonian\":%s,\n", JsonText(s.Separator).c_str(),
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
        std::fprintf(out, "{\"by\":\"error\",\"message\":%s}", JsonText(*s.Error).c_str());
    else if (s.StopEvent)
        std::fprintf(out, "{\"by\":\"stop_event\",\"event\":%s}", EventJson(*s.StopEvent).c_str());
    else
        std::fputs("{\"by\":\"normally\"}", out);
    std::fprintf(out, ",\n \"wall_seconds\":%.6f}\n", s.WallSeconds);
}
