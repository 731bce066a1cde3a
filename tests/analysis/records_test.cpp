// The analysis records' tables: each column takes its value from the right
// place of its record, in the CSV and JSON the runner writes and in the
// cells the windows show. Every field of a record holds a value of its own,
// so that a column wired to another field shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "text/number_format.h"

namespace {

// What each column the windows show holds, by its label, as CSV writes it.
template <class Record>
std::map<std::string, std::string> ShownValues(TRecordTable<Record> table, const Record& record,
                                               TOptionalColumns optional = TOptionalColumns::Left)
{
    std::map<std::string, std::string> shown;
    for (const TColumn<Record>* c : ShownColumns(table, optional))
        shown[c->Label] += c->Value.Visit(record, [](const auto& v) { return CsvCell(v); }) + " ";
    return shown;
}

// The Time series' curves in the order it lists them: name, "log" for the
// logarithmic axis, and the value drawn.
template <class Record>
std::vector<std::string> Curves(TRecordTable<Record> table, const Record& record)
{
    std::vector<std::string> curves;
    for (const TColumn<Record>* c : CurveColumns(table))
        curves.push_back(std::string(c->Curve.Name) + (c->Curve.Logarithmic ? " log " : " ") +
                         ExtendedText(NumericValue(*c, record)));
    return curves;
}

TEST(DiagnosticsRecord, EachColumnFromItsQuantity)
{
    TConservedSample s;
    s.Now = {1.5L, 0.25L, 0.5L, 0.75L, 2.25L, 2.5L, 2.75L};
    s.Errors = {0.125L, 0.0625L, 0.03125L};
    const TDiagnosticsRow row{42, 3.5L, s};
    EXPECT_EQ(CsvHeader(DiagnosticsColumns()), "pass,t,E,dE,Px,Py,Pz,dP,Lx,Ly,Lz,dL\n");
    EXPECT_EQ(CsvRow(DiagnosticsColumns(), row), "42,3.5,1.5,0.125,0.25,0.5,0.75,0.0625,2.25,2.5,2.75,0.03125\n");
    const std::map<std::string, std::string> shown = {
        {"pass", "42 "},         {"t", "3.5 "},     {"E", "1.5 "},           {"dE", "0.125 "},
        {"P", "0.25 0.5 0.75 "}, {"dP", "0.0625 "}, {"L", "2.25 2.5 2.75 "}, {"dL", "0.03125 "},
    };
    EXPECT_EQ(ShownValues(DiagnosticsColumns(), row), shown);
    EXPECT_EQ(Curves(DiagnosticsColumns(), row), (std::vector<std::string>{"dE log 0.125", "dL log 0.03125"}));
}

TEST(PairRecord, EachColumnFromItsQuantity)
{
    TPairPhysics p;
    p.I = 2, p.J = 4;
    p.Mu = 99;  // not a column
    p.Rs = 0.5L, p.Isco = 1.5L, p.MarginallyBound = 1;
    p.R = 8, p.ROverRs = 16;
    p.Eps = -0.25L, p.Ell = 0.75L;
    p.Rp = 6, p.Ra = 10;
    p.ApsA = 7.5L, p.ApsE = 0.125L;
    p.KeplerA = 7.25L, p.KeplerE = 0.0625L, p.Inclination = 30;
    const TPairRow row{5, 0.375L, p};
    EXPECT_EQ(CsvHeader(PairColumns()), "pass,t,i,j,r,r_over_rs,rs,eps,ell,rp,ra,a_aps,e_aps,a,e,inc\n");
    EXPECT_EQ(CsvRow(PairColumns(), row), "5,0.375,2,4,8,16,0.5,-0.25,0.75,6,10,7.5,0.125,7.25,0.0625,30\n");
    const std::map<std::string, std::string> shown = {
        {"pair", "2-4 "},        {"r", "8 "},
        {"r / rs", "16 "},       {"rs", "0.5 "},
        {"3 rs (ISCO)", "1.5 "}, {"2 rs", "1 "},
        {"ε", "-0.25 "},         {"ℓ", "0.75 "},
        {"r_p", "6 "},           {"r_a", "10 "},
        {"a (apsidal)", "7.5 "}, {"e (apsidal)", "0.125 "},
        {"a (Kepler)", "7.25 "}, {"e (Kepler)", "0.0625 "},
        {"i (°)", "30 "},
    };
    EXPECT_EQ(ShownValues(PairColumns(), row), shown);
    // The Kepler elements first.
    EXPECT_EQ(Curves(PairColumns(), row),
              (std::vector<std::string>{"a 7.25", "e 0.0625", "i 30", "a_aps 7.5", "e_aps 0.125"}));
}

// Angles are kept in radians and written in degrees.
TEST(PrecessionRecord, EachColumnFromItsQuantityInDegrees)
{
    const long double degreesPerRadian = 180 / 3.14159265358979323846264338327950288L;
    auto degrees = [&](long double radians) { return radians * degreesPerRadian; };
    TRadialPeriod p{1, 3, {4, 2.5L, 0.001L, 0.625L}, {0.002L, 0.75L}, 0.003L, 0.004L};
    const TPeriodRow row{p, {0.0006L, 0.0007L}, 0.0005L};
    EXPECT_EQ(CsvHeader(PrecessionColumns()),
              "i,j,n,t,dpomega_deg,Tr,predicted_deg,predicted_Tr,farfield_deg,gr1pn_deg\n");
    EXPECT_EQ(CsvHeader(PrecessionColumns(), TOptionalColumns::Written),
              "i,j,n,t,dpomega_deg,Tr,predicted_deg,predicted_Tr,farfield_deg,gr1pn_deg,error_deg,extrapolated_deg,"
              "newtonian_deg\n");
    const std::string measured = ExtendedText(degrees(0.001L)), predicted = ExtendedText(degrees(0.002L)),
                      farField = ExtendedText(degrees(0.003L)), firstOrder = ExtendedText(degrees(0.004L)),
                      error = ExtendedText(degrees(0.0006L)), extrapolated = ExtendedText(degrees(0.0007L)),
                      newtonian = ExtendedText(degrees(0.0005L));
    const std::string common = "1,3,4,2.5," + measured + ",0.625," + predicted + ",0.75," + farField + "," + firstOrder;
    EXPECT_EQ(CsvRow(PrecessionColumns(), row), common + "\n");
    EXPECT_EQ(CsvRow(PrecessionColumns(), row, TOptionalColumns::Written),
              common + "," + error + "," + extrapolated + "," + newtonian + "\n");
    EXPECT_EQ(CsvRow(PrecessionColumns(), TPeriodRow{p}, TOptionalColumns::Written), common + ",—,—,—\n");

    const std::map<std::string, std::string> shown = {
        {"Δϖ measured (°)", measured + " "},
        {"Δϖ predicted (°)", predicted + " "},
        {"T_r measured", "0.625 "},
        {"T_r predicted", "0.75 "},
        {"far-field (°)", farField + " "},
        {"1st-order GR (°)", firstOrder + " "},
        {"error, two steps (°)", error + " "},
        {"Δϖ extrapolated (°)", extrapolated + " "},
        {"Δϖ at rs = 0 (°)", newtonian + " "},
    };
    EXPECT_EQ(ShownValues(PrecessionColumns(), row, TOptionalColumns::Written), shown);
    // The window shows the measured and predicted values side by side, the
    // meter's error last.
    std::vector<std::string> order;
    for (const auto* c : ShownColumns(PrecessionColumns(), TOptionalColumns::Written)) order.emplace_back(c->Label);
    EXPECT_EQ(order, (std::vector<std::string>{"Δϖ measured (°)", "Δϖ predicted (°)", "T_r measured", "T_r predicted",
                                               "far-field (°)", "1st-order GR (°)", "error, two steps (°)",
                                               "Δϖ extrapolated (°)", "Δϖ at rs = 0 (°)"}));
}

TEST(EventRecord, EachMemberFromItsQuantity)
{
    const TEvent e{TEventType::Capture, 12, 0.5L, 2, 3, 0.25L, 4};
    EXPECT_EQ(JsonObject(EventColumns(), e),
              "{\"t\":0.5,\"pass\":12,\"type\":\"capture\",\"i\":2,\"j\":3,\"r\":0.25,\"r_over_rs\":4}");
    // A Newtonian run has no rs; a value beyond a double's range is a string.
    const TEvent far{TEventType::Escape, 1, 1e400L, 1, 2, 3, Absent};
    EXPECT_EQ(JsonObject(EventColumns(), far),
              "{\"t\":\"1.00000000000000000003e+400\",\"pass\":1,\"type\":\"escape\",\"i\":1,\"j\":2,\"r\":3,\"r_over_"
              "rs\":null}");
    const std::map<std::string, std::string> shown = {
        {"t", "0.5 "}, {"pass", "12 "}, {"type", "capture "}, {"pair", "2-3 "}, {"r", "0.25 "}, {"r / rs", "4 "},
    };
    EXPECT_EQ(ShownValues(EventColumns(), e), shown);
    // A body's escape from the others: no second body, r from their centre
    // of mass, no r / rs.
    const TEvent fromOthers{TEventType::Escape, 7, 2.5L, 3, 0, 150, Absent};
    EXPECT_EQ(JsonObject(EventColumns(), fromOthers),
              "{\"t\":2.5,\"pass\":7,\"type\":\"escape\",\"i\":3,\"j\":0,\"r\":150,\"r_over_rs\":null}");
    EXPECT_EQ(ShownValues(EventColumns(), fromOthers).at("pair"), "3-others ");
    const TEvent stall{TEventType::Stall, 9, 0.75L, 1, 2, 0.5L, 1.0005L};
    EXPECT_EQ(ShownValues(EventColumns(), stall).at("type"), "stall ");
}

}  // namespace
