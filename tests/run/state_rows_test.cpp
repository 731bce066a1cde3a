// The state rows' table: each column takes its value from the right place
// of the pass, for the body of the row. Every value differs, so that a
// column wired to another field shows.
#include <gtest/gtest.h>

#include "run/state_rows.h"

namespace {

TEST(StateRows, EachColumnFromItsValueForTheRowsBody)
{
    TPassRows rows;
    rows.Pass = 7, rows.SimTime = 0.5L, rows.Dt = 0.25L, rows.BodyCount = 2;
    for (int k = 1; k <= 2; ++k) {
        rows.X[k] = 1.5L * k, rows.Y[k] = -2.5L * k, rows.Z[k] = 3.5L * k;
        rows.VX[k] = 0.125L * k, rows.VY[k] = -0.0625L * k, rows.VZ[k] = 4.75L * k;
    }
    EXPECT_EQ(CsvHeader(StateColumns()), "pass,t,dt,body,x,y,z,vx,vy,vz\n");
    std::string written;
    ForEachBodyRow(rows, [&](const TBodyRow& row) { written += CsvRow(StateColumns(), row); });
    EXPECT_EQ(written,
              "7,0.5,0.25,1,1.5,-2.5,3.5,0.125,-0.0625,4.75\n"
              "7,0.5,0.25,2,3,-5,7,0.25,-0.125,9.5\n");
}

}  // namespace
