/*
 * Formats analysis results as text: CSV rows with their header lines for diagnostics, pairs and
 * precession, and a JSON object for an event. Extended values go through Number, which puts a dash
 * (CSV) or null (JSON) in place of a non-finite one, so a row keeps its number of columns. Row
 * joins cells in the order given, so a header and its record function must change together.
 */
#include "analysis/records.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "analysis/quiet_flags.h"
#include "text/number_format.h"

namespace {

std::string Number(Extended v, const char* absent)
{
    if (!IsFormed(v)) return absent;
    return ExtendedText(v);
}

std::string Row(std::initializer_list<std::string> cells)
{
    std::string row;
    // The comma is left out while the row is still empty, so the first cell must hold text; the
    // callers here start with a whole number.
    for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + cell;
    return row + "\n";
}

std::string Whole(std::int64_t n) { return std::to_string(n); }

// A non-finite angle stays non-finite when scaled, so it still comes out as the dash.
std::string Degrees(Extended radians) { return CsvNumber(radians * DegreesPerRadianExact); }

}  // namespace

std::string CsvNumber(Extended v) { return Number(v, "—"); }
// JSON readers take a number as a double, and most turn one beyond the
// double's range into infinity (Python, JavaScript): such a value is written
// as a string of the same digits, which they keep as it is.
std::string JsonNumber(Extended v)
{
    const std::string text = Number(v, "null");
    // Without the IsFormed test an infinity would also exceed the limit, and its null would be
    // quoted into a string.
    if (IsFormed(v) && std::fabs(v) > std::numeric_limits<double>::max()) return "\"" + text + "\"";
    return text;
}

const char* const DiagnosticsHeader = "pass,t,E,dE,Px,Py,Pz,dP,Lx,Ly,Lz,dL\n";

std::string DiagnosticsRecord(std::int64_t pass, Extended t, const TConservedSample& s)
{
    const TConserved& c = s.Now;
    return Row({Whole(pass), CsvNumber(t), CsvNumber(c.E), CsvNumber(s.Errors.dE), CsvNumber(c.PX), CsvNumber(c.PY),
                CsvNumber(c.PZ), CsvNumber(s.Errors.dP), CsvNumber(c.LX), CsvNumber(c.LY), CsvNumber(c.LZ),
                CsvNumber(s.Errors.dL)});
}

const char* const PairsHeader = "pass,t,i,j,r,r_over_rs,rs,eps,ell,rp,ra,a_aps,e_aps,a,e,inc\n";

std::string PairRecord(std::int64_t pass, Extended t, const TPairPhysics& p)
{
    return Row({Whole(pass), CsvNumber(t), Whole(p.I), Whole(p.J), CsvNumber(p.R), CsvNumber(p.ROverRs),
                CsvNumber(p.Rs), CsvNumber(p.Eps), CsvNumber(p.Ell), CsvNumber(p.Rp), CsvNumber(p.Ra),
                CsvNumber(p.ApsA), CsvNumber(p.ApsE), CsvNumber(p.KeplerA), CsvNumber(p.KeplerE),
                CsvNumber(p.Inclination)});
}

const char* const PrecessionHeader = "i,j,n,t,dpomega_deg,Tr,predicted_deg,predicted_Tr,farfield_deg,gr1pn_deg\n";

std::string PrecessionRecord(const TRadialPeriod& p)
{
    return Row({Whole(p.I), Whole(p.J), Whole(p.Measured.N), CsvNumber(p.Measured.T), Degrees(p.Measured.Angle),
                CsvNumber(p.Measured.Period), Degrees(p.Predicted.Angle), CsvNumber(p.Predicted.Period),
                Degrees(p.FarField), Degrees(p.FirstOrder)});
}

// The first ten columns must stay those of PrecessionHeader, because the record extends the row
// PrecessionRecord builds.
const char* const PrecessionWithErrorHeader =
    "i,j,n,t,dpomega_deg,Tr,predicted_deg,predicted_Tr,farfield_deg,gr1pn_deg,error_deg,extrapolated_deg,"
    "newtonian_deg\n";

std::string PrecessionRecordWithError(const TRadialPeriod& p, const TMeterError& error, Extended newtonian)
{
    std::string row = PrecessionRecord(p);
    // Drops the newline that Row put at the end, so that the three extra cells continue the same
    // line.
    row.pop_back();
    return row + "," + Degrees(error.Error) + "," + Degrees(error.Extrapolated) + "," + Degrees(newtonian) + "\n";
}

std::string EventRecord(const TEvent& e)
{
    // The object is returned without a closing newline, unlike the CSV rows.
    return "{\"t\":" + JsonNumber(e.T) + ",\"pass\":" + Whole(e.Pass) + ",\"type\":\"" + EventTypeName(e.Type) +
           "\",\"i\":" + Whole(e.I) + ",\"j\":" + Whole(e.J) + ",\"r\":" + JsonNumber(e.R) +
           ",\"r_over_rs\":" + JsonNumber(e.ROverRs) + "}";
}
