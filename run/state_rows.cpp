/*
 * Ties each column of a state row to its name, its unit, its description and a captureless
 * function that reads its value from a TBodyRow, and hands the table out through StateColumns.
 */
#include "run/state_rows.h"

namespace {

// pass, t and dt belong to the pass, so they repeat in the row of every body. Body is used as the
// index unshifted: the row of body 1 reads X[1].
constexpr TColumn<TBodyRow> kState[] = {
    {"pass", nullptr, "", "the pass after which the row was taken", [](const TBodyRow& r) { return r.Rows.Pass; }},
    {"t", nullptr, "T", "simulated time after the pass", [](const TBodyRow& r) { return r.Rows.SimTime; }},
    {"dt", nullptr, "T", "the step the pass took", [](const TBodyRow& r) { return r.Rows.Dt; }},
    {"body", nullptr, "", "the body, from 1", [](const TBodyRow& r) { return r.Body; }},
    {"x", nullptr, "L", "the body's position, x", [](const TBodyRow& r) { return r.Rows.X[r.Body]; }},
    {"y", nullptr, "L", "the body's position, y", [](const TBodyRow& r) { return r.Rows.Y[r.Body]; }},
    {"z", nullptr, "L", "the body's position, z", [](const TBodyRow& r) { return r.Rows.Z[r.Body]; }},
    {"vx", nullptr, "L/T", "the body's velocity, x", [](const TBodyRow& r) { return r.Rows.VX[r.Body]; }},
    {"vy", nullptr, "L/T", "the body's velocity, y", [](const TBodyRow& r) { return r.Rows.VY[r.Body]; }},
    {"vz", nullptr, "L/T", "the body's velocity, z", [](const TBodyRow& r) { return r.Rows.VZ[r.Body]; }},
};

}  // namespace

TRecordTable<TBodyRow> StateColumns() { return kState; }
